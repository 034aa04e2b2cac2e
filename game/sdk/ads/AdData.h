#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace game::ads {

/// One paid impression as the analytics record keeps it.
struct AdData {
    float revenue = 0;
    std::string country_code;
    std::string network_name;
    std::string ad_unit_id;
    std::string network_placement;
    std::string placement;
    std::string creative_id;

    nlohmann::json ToJson() const;
};

}  // namespace game::ads
