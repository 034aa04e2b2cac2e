#pragma once

namespace engine {

class SceneObject;

/// Takes back the copies it made instead of letting the scene free them (pools). A copy
/// marked with its recycler (SceneObject::setRecycler) that is destroyed, at the end of the
/// frame as usual, is handed to Recycle; a copy destroyed as part of a destroyed parent is
/// freed with it, unless its recycler takes those back too.
class ObjectRecycler {
public:
    virtual ~ObjectRecycler() = default;
    /// Called instead of freeing `root`; returns false to have it freed after all.
    virtual bool Recycle(SceneObject& root) = 0;
    /// Whether copies below a destroyed object are handed to Recycle as well. Off by default:
    /// keeping a level's copies when its map goes changes the order of the scene's objects,
    /// and with it the next race played in the same process.
    virtual bool RecyclesFromDestroyedParents() const { return false; }
    /// `root`, one of its copies, is being freed after all (refused by Recycle, or gone with a
    /// destroyed parent): it will not come back, so the recycler stops counting it.
    virtual void Forget(const SceneObject& root) { (void)root; }
};

}  // namespace engine
