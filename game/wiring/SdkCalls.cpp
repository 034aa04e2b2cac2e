/*
 * Answers ISdkCalls by forwarding to BVManager, its configuration and its sound manager. Calls
 * that get the root as an argument use that one, while the resource log query looks up the current
 * instance itself. The stateless object is installed during static initialisation.
 */
#include "game/core/ISdkCalls.h"
#include "game/core/Installed.h"
#include "game/core/SoundEffectSetup.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

namespace {

/// Core's calls into the SDK, answered by the SDK root and its sound manager.
class SdkCalls final : public ISdkCalls {
public:
    engine::Ref<BVManager> RootInstance() const override { return BVManager::instance(); }

    bool IsTestBuild() const override { return BVManager::IsTestBuild(); }

    bool LogsResourceLoads() const override {
        BVManager* m = BVManager::instance();
        BVConfig* c = m ? m->bvConfig.get() : nullptr;
        // Tests one bit of the activeLogs mask, so other log categories don't matter; a missing
        // root or configuration counts as off.
        return c && (c->activeLogs & static_cast<int>(BVConfig::LogCategory::GUResourceLoad));
    }

    bool CanPlayEffects(const BVManager& root) const override { return root.soundManager() != nullptr; }

    void PlayEffect(const BVManager& root, const std::string& song, const SoundEffectSetup& setup) const override {
        if (SoundManager* sm = root.soundManager()) sm->PlayEffect(song, setup);
    }

    void OnGameStarted(BVManager& root, int level) const override { root.OnGameStarted(level); }

    void OnGameFinished(BVManager& root, bool levelComplete, float score) const override {
        root.OnGameFinished(levelComplete, score);
    }
};

const SdkCalls sdkCalls;
// The comma expression does the assignment and yields true; the flag exists only to run it at
// start-up.
[[maybe_unused]] const bool sdkCallsInstalled = (Installed<ISdkCalls>() = &sdkCalls, true);

}  // namespace

}  // namespace game
