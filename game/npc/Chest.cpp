/*
 * Opens a chest and remembers it under a saved flag. Start shows an already opened chest as open
 * and turns its interaction off. Otherwise Interract leads to Open, directly or through the ads
 * manager, and Open schedules Reward. The flag is written in Reward, not in Open, so a run that
 * ends in between leaves the chest closed in the saved data.
 */
#include "game/npc/Chest.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/PlayerControllerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/DataManager.h"
#include "game/npc/ItemData.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(Chest);

namespace {
// The id is part of the saved key: chests with the same chestID share one flag, and changing an id
// makes an opened chest count as closed again.
std::string ChestKey(int id) { return "Chest" + std::to_string(id); }
}  // namespace

bool Chest::CheckChestUnlock(int id) const {
    DataManager* d = dataManager();
    // Without a data manager the chest counts as closed.
    return d && d->GetBool(ChestKey(id), false);
}

void Chest::UnlockChest(int id) {
    if (DataManager* d = dataManager()) d->SetBool(ChestKey(id), true);
}

void Chest::Start() {
    std::vector<engine::Animator*> animators;
    object().GetComponentsInChildren(animators, true);
    if (!animators.empty()) _animator = animators.front();
    if (CheckChestUnlock(chestID)) {
        if (engine::Animator* a = _animator.get()) a->SetTrigger("Open");
        interractable = false;
    }
}

void Chest::Interract() {
    engine::Trace::Emit("npc", {{"event", "interact"}, {"object", object().name()}, {"chest", chestID}});
    // The callback may run after the chest is destroyed; the weak handle then makes it do nothing.
    engine::Ref<Chest> self(this);
    auto open = [self] {
        if (self) self->Open();
    };
    BVManager* m = bvManager();
    if (AdsManager* ads = m ? m->adsManager<AdsManager>() : nullptr)
        ads->ShowInterstitial(open, -1, false);
    else
        open();
}

void Chest::Open() {
    // Cleared here and not in Reward, because 1.5 seconds pass before the chest is stored as
    // opened.
    interractable = false;
    ReleaseButton();
    if (PlayerTPS* p = player())
        if (PlayerControllerTPS* c = p->controller.get()) c->LookAt(&transform(), 0);
    if (engine::Animator* a = _animator.get()) a->SetTrigger("Open");
    PlaySoundEffect("ChestOpen");
    // Scheduled before the test for an item, so an empty chest also plays the reward sound and is
    // stored as opened.
    InvokeCallback(1.5f, [this] { Reward(); });
    engine::Trace::Emit("npc", {{"event", "open"}, {"object", object().name()}, {"chest", chestID}});
    ItemData* item = itemData.get();
    if (!item) {
        engine::Log::Info("This chest contains nothing");
        return;
    }
    engine::Transform* at = rewardPos ? rewardPos.get() : &transform();
    ItemData* shown = scene().Instantiate(*item, at);
    shown->transform().setLocalScale({0.15f, 0.15f, 0.15f});
    // The shown copy goes 2.5 seconds after opening, one second after Reward is due; the template
    // in itemData stays.
    scene().Destroy(&shown->object(), 2.5f);
}

void Chest::Reward() {
    PlaySoundEffect("LootBox");
    UnlockChest(chestID);
    ItemData* item = itemData.get();
    engine::Trace::Emit("npc", {{"event", "reward"}, {"object", object().name()}, {"chest", chestID},
                                {"item", item ? item->itemName : ""}});
}

}  // namespace game
