#pragma once
#include "engine/core/Component.h"

namespace game {

class BVManager;

/// Base of every SDK service component: the SDK's own registry slot for the root and the
/// same quit and destruction pattern as BVBehaviour.
class BaseManager : public engine::Component {
public:
    /// The SDK root, filled by BVManager on its creation (none once it is destroyed).
    static BVManager* bvManager();
    static void setBvManager(BVManager* m);

    /// Set when the application quits; destruction clean-up is skipped then.
    bool isQuitting = false;
    void OnApplicationQuit() override { isQuitting = true; }
    /// Calls OnDestroyNotQuitting unless the application is quitting.
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    virtual void OnDestroyNotQuitting() {}

    template <class R>
    static void Reflect(R&) {}
};

}  // namespace game
