/*
 * Wraps a bare array as the `data` field of an object and cuts it back out by position, so Unwrap
 * relies on compact text.
 */
#include "game/util/JsonUtilityArray.h"

#include "engine/core/Log.h"

namespace game {

std::string JsonUtilityArray::Wrap(const std::string& str) { return "{\"data\":" + str + "}"; }

std::string JsonUtilityArray::Unwrap(const std::string& text) {
    constexpr std::size_t prefix = 8;  // {"data":
    // {"data":[1]} has 12 characters, so 12 - 8 - 1 = 3 remain: [1].
    if (text.size() < prefix + 1) return {};
    return text.substr(prefix, text.size() - prefix - 1);
}

void JsonUtilityArray::ReportError(const std::string& error) {
    engine::Log::Error("JsonUtilityArray.FromJson: cannot read the array: " + error);
}

}  // namespace game
