/*
 * Formats the current JSON position as a path and records each error behind the file name and that
 * path.
 */
#include "engine/reflect/LoadContext.h"

namespace engine {

std::string LoadContext::jsonPath() const {
    std::string s = "$";
    for (std::size_t i = 0; i < pathDepth && i < path.size(); ++i) {
        const std::string& p = path[i];
        // Index segments join without a dot: "children", "[0]", "speed" gives
        // "$.children[0].speed".
        if (!p.empty() && p[0] == '[')
            s += p;
        else
            s += "." + p;
    }
    return s;
}

void LoadContext::Error(const std::string& message) { errors.push_back(file + ": " + jsonPath() + ": " + message); }

}  // namespace engine
