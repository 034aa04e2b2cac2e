#pragma once

namespace engine {

class SceneObject;

/// Takes back the copies it made instead of letting the scene free them (pools). A copy
/// marked with its recycler (SceneObject::setRecycler) that is destroyed, at the end of the
/// frame as usual, is handed to Recycle; a copy destroyed as part of a destroyed parent is
/// freed with it.
class ObjectRecycler {
public:
    virtual ~ObjectRecycler() = default;
    /// Called instead of freeing `root`; returns false to have it freed after all.
    virtual bool Recycle(SceneObject& root) = 0;
};

}  // namespace engine
