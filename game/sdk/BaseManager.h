#pragma once
#include "engine/core/Component.h"

namespace game {

class BVManager;

/// Base of every SDK service component: same quit and destruction pattern as BVBehaviour.
class BaseManager : public engine::Component {
public:
    static BVManager* bvManager();
    static void setBvManager(BVManager* m);

    bool isQuitting = false;
    void OnApplicationQuit() override { isQuitting = true; }
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    virtual void OnDestroyNotQuitting() {}

    template <class R>
    static void Reflect(R&) {}
};

}  // namespace game
