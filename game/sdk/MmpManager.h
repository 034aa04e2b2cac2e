#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/sdk/BaseManager.h"
#include "game/sdk/EventLog.h"

namespace game {

/// Attribution service. Nothing leaves the device: events are recorded, one JSON line
/// each, in "attribution.jsonl" of the data directory while analytics consent is on.
class MmpManager : public BaseManager {
public:
    /// Raised once, when the service has started.
    engine::Event<> OnMmpsInit;

    /// Starts the service (called by the ad service once its SDK is up); later calls do nothing.
    void Init();
    bool initialised() const { return _initialised; }
    /// Records the named event.
    void SendEvent(const std::string& eventName);
    /// Events sent during this run, in order.
    const std::vector<std::string>& sentEvents() const { return _sent; }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }

private:
    bool _initialised = false;
    std::vector<std::string> _sent;
    EventLog _log{"attribution.jsonl"};
};

}  // namespace game
