/*
 * Answers notification calls without keeping any state: the status is constant, and a deletion
 * request is ignored whatever its argument.
 */
#pragma once
#include <string>

#include "game/sdk/BaseManager.h"

namespace game {

/// Local notifications: this platform schedules none.
class PushNotificationManager : public BaseManager {
public:
    std::string GetStatus() const { return std::string(); }
    void DeleteNotification(const std::string&) {}

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }
};

}  // namespace game
