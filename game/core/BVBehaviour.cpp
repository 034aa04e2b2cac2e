/*
 * Gives game components one shared set of services and the helpers built on it. The accessors read
 * and write a single registry, so a service set through one component is seen by all the others.
 * Awake fills in the SDK root, which sound effects need; sound and test-build logging reach the
 * SDK through Installed<ISdkCalls>() and do nothing without it. Timed callbacks and the keyboard
 * wait run as routines on the component that started them.
 */
#include "game/core/BVBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/ISdkCalls.h"
#include "game/core/Installed.h"

namespace game {

// Plain BVBehaviour objects stand in for screens in content.
LUMBER_COMPONENT(BVBehaviour);

namespace {
// The service registry: one slot per service, shared by every component. The user's
// racer is kept as the PlayerTPS its setter takes, so reading it needs no cast here.
struct Registry {
    engine::Ref<Game> game;
    engine::Ref<DataManager> dataManager;
    engine::Ref<ResourcesManager> resourcesManager;
    engine::Ref<BVManager> bvManager;
    engine::Ref<PlayerTPS> player;
    engine::Ref<CamTPS> cam;
};
Registry& registry() {
    // Built on the first call, so the registry exists however early a component asks for it.
    static Registry r;
    return r;
}
}  // namespace

Game* BVBehaviour::game() const { return registry().game.get(); }
void BVBehaviour::setGame(engine::Ref<Game> g) { registry().game = g; }
DataManager* BVBehaviour::dataManager() const { return registry().dataManager.get(); }
void BVBehaviour::setDataManager(engine::Ref<DataManager> d) { registry().dataManager = d; }
ResourcesManager* BVBehaviour::resourcesManager() const { return registry().resourcesManager.get(); }
void BVBehaviour::setResourcesManager(engine::Ref<ResourcesManager> r) { registry().resourcesManager = r; }
BVManager* BVBehaviour::bvManager() const { return registry().bvManager.get(); }
PlayerTPS* BVBehaviour::player() const { return registry().player.get(); }
void BVBehaviour::setPlayer(engine::Ref<PlayerTPS> p) { registry().player = p; }
CamTPS* BVBehaviour::cam() const { return registry().cam.get(); }
void BVBehaviour::setCam(engine::Ref<CamTPS> c) { registry().cam = c; }

void BVBehaviour::PlaySoundEffect(const std::string& song, float volume, float pitch, engine::Transform* at,
                                  float maxDistance) const {
    const ISdkCalls* sdk = Installed<ISdkCalls>();
    BVManager* m = bvManager();
    // A missing SDK, a missing root or a refusal by the SDK drops the effect silently.
    if (!sdk || !m || !sdk->CanPlayEffects(*m)) return;
    SoundEffectSetup s;
    s.volume = volume;
    s.pitch = pitch;
    s.spacialParent = at;
    s.spacialMaxDistance = maxDistance;
    sdk->PlayEffect(*m, song, s);
}

void BVBehaviour::PlaySoundEffect(const std::string& song, float volume, PitchRange pitch, engine::Transform* at,
                                  float maxDistance) {
    const ISdkCalls* sdk = Installed<ISdkCalls>();
    BVManager* m = bvManager();
    if (!sdk || !m || !sdk->CanPlayEffects(*m)) return;
    // The range is reduced to one float here, which selects the other overload; that one runs the
    // same checks again.
    PlaySoundEffect(song, volume, scene().random().Range(pitch.min, pitch.max), at, maxDistance);
}

void BVBehaviour::Awake() {
    // An override must call this base version to take part. The root is asked for again only when
    // the slot is empty or its object was destroyed.
    if (registry().bvManager) return;
    if (const ISdkCalls* sdk = Installed<ISdkCalls>()) registry().bvManager = sdk->RootInstance();
}

// The flag belongs to this component alone, so an override that skips the base call would still
// get the clean-up on quitting.
void BVBehaviour::OnApplicationQuit() { isQuitting = true; }

void BVBehaviour::OnDestroy() {
    if (!isQuitting) OnDestroyNotQuitting();
}

void BVBehaviour::Display() { object().SetActive(true); }
void BVBehaviour::Hide() { object().SetActive(false); }

// The callback is taken by value because the routine outlives the call that created it. An empty
// one is allowed and just waits.
engine::Routine BVBehaviour::_InvokeCallback(float delay, engine::SmallFunction<void()> lambda, bool unscaleTime) {
    if (unscaleTime)
        co_await engine::WaitForSecondsRealtime{delay};
    else
        co_await engine::WaitForSeconds{delay};
    if (lambda) lambda();
}

// With a delay of 2 and a rate of 0.5 the calls come at about 2, 2.5 and 3 seconds. The loop has
// no exit of its own, so it ends only when the routine is stopped from outside.
engine::Routine BVBehaviour::_InvokeCallbackRepeating(float delay, float repeatRate, engine::SmallFunction<void()> lambda,
                                                      bool unscaleTime) {
    float wait = delay;
    for (;;) {
        if (unscaleTime)
            co_await engine::WaitForSecondsRealtime{wait};
        else
            co_await engine::WaitForSeconds{wait};
        if (lambda) lambda();
        wait = repeatRate;
    }
}

engine::RoutineHandle BVBehaviour::InvokeCallback(float delay, engine::SmallFunction<void()> lambda, bool unscaleTime) {
    return StartRoutine(_InvokeCallback(delay, std::move(lambda), unscaleTime));
}

engine::RoutineHandle BVBehaviour::InvokeCallbackRepeating(float delay, float repeatRate, engine::SmallFunction<void()> lambda,
                                                           bool unscaleTime) {
    return StartRoutine(_InvokeCallbackRepeating(delay, repeatRate, std::move(lambda), unscaleTime));
}

// A screen 624 wide gives 0.5. Without a platform the reference width stands in, so the scale is
// 1.
float BVBehaviour::ScreenScaleW() const {
    const engine::Platform* p = scene().platform();
    return (p ? static_cast<float>(p->screenWidth) : 1248.0f) / 1248.0f;
}

// Scales independently of the width: a height of 1344 gives 0.5, and no platform gives 1.
float BVBehaviour::ScreenScaleH() const {
    const engine::Platform* p = scene().platform();
    return (p ? static_cast<float>(p->screenHeight) : 2688.0f) / 2688.0f;
}

// Without an SDK this is false, which also silences the three log helpers below.
bool BVBehaviour::IsTestBuild() {
    const ISdkCalls* sdk = Installed<ISdkCalls>();
    return sdk && sdk->IsTestBuild();
}

// The context object is accepted but not used. Callers build the message before the check, so
// composing it costs the same in any build.
void BVBehaviour::DebugLog(std::string_view message, const engine::Object*) {
    if (IsTestBuild()) engine::Log::Info(message);
}
void BVBehaviour::DebugLogWarning(std::string_view message, const engine::Object*) {
    if (IsTestBuild()) engine::Log::Warning(message);
}
void BVBehaviour::DebugLogError(std::string_view message, const engine::Object*) {
    if (IsTestBuild()) engine::Log::Error(message);
}

void BVBehaviour::OpenKeyboard(std::function<void(std::string)> action, std::string text, int keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               std::string textPlaceholder, int characterLimit) {
    // Stored as a member because the waiting routine reads it later. With no keyboard to open, no
    // routine starts and the action is not called.
    _keyboardAction = std::move(action);
    engine::Platform* p = scene().platform();
    _keyboard = p ? p->OpenKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder,
                                    characterLimit)
                  : nullptr;
    if (_keyboard) StartRoutine(WaitKeyboardDone());
}

engine::Routine BVBehaviour::WaitKeyboardDone() {
    while (_keyboard && _keyboard->active()) co_await engine::NextFrame{};
    // The pointer is tested again because it is a member that can change while the routine is
    // suspended. Any status but Done, such as a cancelled entry, ends the wait without calling the
    // action.
    if (_keyboard && _keyboard->status() == engine::KeyboardStatus::Done && _keyboardAction)
        _keyboardAction(_keyboard->text());
}

}  // namespace game
