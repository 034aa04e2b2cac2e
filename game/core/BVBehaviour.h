#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SmallFunction.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Platform.h"
#include "game/core/SoundEffectSetup.h"

namespace game {

class Game;
class DataManager;
class ResourcesManager;
class BVManager;
class PlayerTPS;
class CamTPS;

/// Base of every game component: the shared service registry, lifetime hooks that know
/// whether the application is quitting, show/hide, timed callbacks and test-build logging.
class BVBehaviour : public engine::Component {
public:
    // Registry accessors. Slots hold weak handles: a destroyed service reads as none
    // until another instance takes its place.
    // Setters take handles: services of the layers above core convert where their type is known.
    Game* game() const;
    void setGame(engine::Ref<Game> g);
    DataManager* dataManager() const;
    void setDataManager(engine::Ref<DataManager> d);
    ResourcesManager* resourcesManager() const;
    void setResourcesManager(engine::Ref<ResourcesManager> r);
    BVManager* bvManager() const;
    /// The SDK root is registered by the creation hook only.
    void setBvManager(BVManager*) {}
    /// The registered racer when it is the user's racer, else none.
    PlayerTPS* player() const;
    void setPlayer(engine::Ref<PlayerTPS> p);
    CamTPS* cam() const;
    void setCam(engine::Ref<CamTPS> c);

    /// Plays an effect through the SDK's sound manager, when there is one (no key, 0.03 s
    /// between repeats). With `at` the effect follows it and fades out by `maxDistance`.
    void PlaySoundEffect(const std::string& song, float volume = 1, float pitch = 1, engine::Transform* at = nullptr,
                         float maxDistance = 10) const;
    /// The same with a pitch drawn from the scene's generator; nothing is drawn without a
    /// sound manager, so a silent run keeps the same random sequence.
    void PlaySoundEffect(const std::string& song, float volume, PitchRange pitch, engine::Transform* at = nullptr,
                         float maxDistance = 10);

    /// Set when the application quits; destruction clean-up is skipped then.
    bool isQuitting = false;

    /// Creation hook: puts the SDK root into the registry if it is not there yet.
    void Awake() override;
    void OnApplicationQuit() override;
    /// Destruction hook: calls OnDestroyNotQuitting unless the application is quitting.
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}
    /// Activates the component's scene object.
    virtual void Display();
    /// Deactivates the component's scene object.
    virtual void Hide();

    /// Calls `lambda` once after `delay` seconds (real time when `unscaleTime`).
    engine::RoutineHandle InvokeCallback(float delay, engine::SmallFunction<void()> lambda, bool unscaleTime = false);
    /// Calls `lambda` after `delay`, then every `repeatRate` seconds until stopped.
    engine::RoutineHandle InvokeCallbackRepeating(float delay, float repeatRate, engine::SmallFunction<void()> lambda,
                                                  bool unscaleTime = false);
    /// The routines behind the two calls above, built without being started.
    static engine::Routine _InvokeCallback(float delay, engine::SmallFunction<void()> lambda, bool unscaleTime);
    static engine::Routine _InvokeCallbackRepeating(float delay, float repeatRate, engine::SmallFunction<void()> lambda,
                                                    bool unscaleTime);

    /// Screen width / 1248 and height / 2688.
    float ScreenScaleW() const;
    float ScreenScaleH() const;

    /// Engine log lines that are written only in test builds.
    static void DebugLog(std::string_view message, const engine::Object* context = nullptr);
    static void DebugLogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void DebugLogError(std::string_view message, const engine::Object* context = nullptr);
    /// The SDK root's test-build flag.
    static bool IsTestBuild();

    /// Opens the platform's on-screen keyboard; `action` gets the text when the user confirms.
    void OpenKeyboard(std::function<void(std::string)> action, std::string text, int keyboardType = 0,
                      bool autocorrection = true, bool multiline = false, bool secure = false, bool alert = false,
                      std::string textPlaceholder = "", int characterLimit = 0);
    engine::Routine WaitKeyboardDone();

    template <class R>
    static void Reflect(R&) {}

protected:
    engine::TouchKeyboard* _keyboard = nullptr;
    std::function<void(std::string)> _keyboardAction;
};

}  // namespace game
