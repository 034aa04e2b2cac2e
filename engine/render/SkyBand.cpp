#include "engine/render/SkyBand.h"

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

int SkyBandFirstRow(const Matrix4x4& inv, int height) {
    // Sampled on a grid of rays: along a row the ray's height changes smoothly, so a margin
    // below the threshold and one row step down cover what lies between the samples.
    constexpr int kRows = 64, kColumns = 9;
    constexpr float kMargin = 0.05f;
    for (int i = 0; i <= kRows; ++i) {
        const float y = -1 + 2 * static_cast<float>(i) / kRows;
        for (int j = 0; j < kColumns; ++j) {
            const float x = -1 + 2 * static_cast<float>(j) / (kColumns - 1);
            Vector3 dir = inv.MultiplyPoint({x, y, 1}) - inv.MultiplyPoint({x, y, -1});
            const float len = dir.magnitude();
            if (len > 0 && dir.y / len > kSkyGradientFromY - kMargin) {
                const int row = static_cast<int>(std::floor(static_cast<float>(i - 1) / kRows * static_cast<float>(height)));
                return row < 0 ? 0 : row;
            }
        }
    }
    return height;
}

}  // namespace engine
