/*
 * Writes one impression as a flat JSON object keyed by the member names; unset strings go out as
 * empty strings.
 */
#include "game/sdk/ads/AdData.h"

#include <nlohmann/json.hpp>

namespace game::ads {

nlohmann::json AdData::ToJson() const {
    return {{"revenue", revenue},
            {"country_code", country_code},
            {"network_name", network_name},
            {"ad_unit_id", ad_unit_id},
            {"network_placement", network_placement},
            {"placement", placement},
            {"creative_id", creative_id}};
}

}  // namespace game::ads
