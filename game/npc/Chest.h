#pragma once
#include "engine/core/Object.h"
#include "game/npc/Interractable.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class ItemData;

/// A loot chest that opens once per installation: interacting (after an interstitial, when
/// one is due) opens it, shows its reward above it and stores it as opened, so it starts
/// open on every later run.
class Chest : public Interractable {
public:
    /// The reward shown when opened (a template); may be none.
    engine::Ref<ItemData> itemData;
    /// The chest's identity in saved data.
    int chestID = 0;
    /// Where the reward is shown.
    engine::Ref<engine::Transform> rewardPos;

    /// Whether chest `chestID` was opened before (saved flag "Chest" + id).
    bool CheckChestUnlock(int chestID) const;
    void UnlockChest(int chestID);
    /// The reward sound, and the chest stored as opened.
    void Reward();
    /// The opening itself: racer turned to the chest, lid, sound, reward 1.5 s later.
    void Open();

    void Interract() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        Interractable::Reflect(r);
        r.Field("itemData", &Chest::itemData);
        r.Field("chestID", &Chest::chestID);
        r.Field("rewardPos", &Chest::rewardPos);
    }

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
