#include "game/skills/Timer.h"

namespace game {

void Timer::Update(float deltaTime) {
    if (IsComplete()) return;
    currentTimer += deltaTime;
    if (IsComplete()) OnComplete.Invoke();
}

}  // namespace game
