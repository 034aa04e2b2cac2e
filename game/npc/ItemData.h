#pragma once
#include <string>

#include "game/core/BVBehaviour.h"

namespace game {

/// What a loot chest holds: a name and the kind of thing it is. A reward template carries
/// it on its root, beside the model that the chest shows.
class ItemData : public BVBehaviour {
public:
    std::string itemName;
    std::string dataElement = "Hair";

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("itemName", &ItemData::itemName);
        r.Field("dataElement", &ItemData::dataElement);
    }
};

}  // namespace game
