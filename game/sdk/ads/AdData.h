#pragma once
#include <nlohmann/json.hpp>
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

    nlohmann::json ToJson() const {
        return {{"revenue", revenue},
                {"country_code", country_code},
                {"network_name", network_name},
                {"ad_unit_id", ad_unit_id},
                {"network_placement", network_placement},
                {"placement", placement},
                {"creative_id", creative_id}};
    }
};

}  // namespace game::ads
