#pragma once
#include <string>
#include <vector>

#include "game/sdk/BaseManager.h"

namespace game {

/// A/B sample of this install: drawn once from `samples` (seeded) and kept in the store.
class AbTestingManager : public BaseManager {
public:
    /// Candidate samples; empty means this build runs no test.
    std::vector<std::string> samples;

    /// The stored sample (empty when none).
    std::string GetPlayerSample() const;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("samples", &AbTestingManager::samples);
    }
};

}  // namespace game
