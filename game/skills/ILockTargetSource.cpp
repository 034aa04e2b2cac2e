/*
 * Keeps one lock provider for the whole process beside its owner's life record, so Current can
 * give null after the owner's death without touching the old pointer.
 */
#include "game/skills/ILockTargetSource.h"

namespace game {

namespace {
struct Slot {
    ILockTargetSource* source = nullptr;
    std::shared_ptr<engine::Life> life;
};
Slot& slot() {
    static Slot s;
    return s;
}
}  // namespace

ILockTargetSource* ILockTargetSource::Current() {
    const Slot& s = slot();
    return (s.life && s.life->alive) ? s.source : nullptr;
}

void ILockTargetSource::SetCurrent(ILockTargetSource* source, const engine::Object* owner) {
    Slot& s = slot();
    // Without an owner there is no life to check, so the slot is emptied.
    s.source = owner ? source : nullptr;
    s.life = owner ? owner->life() : nullptr;
}

}  // namespace game
