#pragma once

namespace engine {

class Scene;

/// Clocks of one scene. Game time is scaled by `timeScale`; real time is not.
/// Inside a physics step `deltaTime` reads the fixed step.
class Time {
public:
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Real time since start-up (the same clock as unscaledTime on the simulated clock).
    float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// Longest game-time step a frame may take (avoids a spiral after a stall).
    float maximumDeltaTime() const { return maximumDeltaTime_; }

private:
    friend class Scene;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
