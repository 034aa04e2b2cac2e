#include "engine/reflect/LoadContext.h"

namespace engine {

std::string LoadContext::jsonPath() const {
    std::string s = "$";
    for (const auto& p : path) {
        if (!p.empty() && p[0] == '[')
            s += p;
        else
            s += "." + p;
    }
    return s;
}

void LoadContext::Error(const std::string& message) { errors.push_back(file + ": " + jsonPath() + ": " + message); }

}  // namespace engine
