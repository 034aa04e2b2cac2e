#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/control/ITargetLockable.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Hands every lockable entity on its object and below it (active ones, taken on creation)
/// to the scene's target lock, which then reads this very list. Maps carry one on their
/// root, so the AI racers of every level can be locked.
class ExampleTargetableEntityManager : public BVBehaviour {
public:
    const TargetLockableList& listTargetables() const { return *_listTargetables; }

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }

private:
    std::shared_ptr<TargetLockableList> _listTargetables = std::make_shared<TargetLockableList>();
};

}  // namespace game
