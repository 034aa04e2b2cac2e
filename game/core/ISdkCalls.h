#pragma once
#include <string>

#include "engine/core/Object.h"

namespace game {

class BVManager;
struct SoundEffectSetup;

/// The calls the behaviour base and the race state machine make into the maker's SDK,
/// which sits above core: core keeps the SDK root only as a weak handle of an incomplete
/// type and hands it back here.
class ISdkCalls {
public:
    virtual ~ISdkCalls() = default;
    /// The SDK root's own static instance (none when there is no root).
    virtual engine::Ref<BVManager> RootInstance() const = 0;
    /// The SDK root's test-build flag.
    virtual bool IsTestBuild() const = 0;
    /// True when the root's resource-loading log is switched on in its configuration.
    virtual bool LogsResourceLoads() const = 0;
    /// True when the root has a sound manager to play effects with.
    virtual bool CanPlayEffects(const BVManager& root) const = 0;
    /// Plays an effect through the root's sound manager; nothing without one.
    virtual void PlayEffect(const BVManager& root, const std::string& song, const SoundEffectSetup& setup) const = 0;
    virtual void OnGameStarted(BVManager& root, int level) const = 0;
    virtual void OnGameFinished(BVManager& root, bool levelComplete, float score) const = 0;
};

}  // namespace game
