#include "core/design/NemiSparkles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi::NemiSparkleBurst {

const std::array<Spark, 7>& sparks()
{
    static const std::array<Spark, 7> table = {{
        {-70, 78, 26, NemiPalette::sunshine, 0},
        {-20, 92, 16, NemiPalette::deepFill, 0.05},
        {25, 80, 22, NemiPalette::brandFill, 0.02},
        {80, 70, 14, NemiPalette::mint, 0.08},
        {135, 86, 24, NemiPalette::sunshine, 0.03},
        {190, 74, 14, NemiPalette::sky, 0.1},
        {235, 88, 18, NemiPalette::tangerine, 0.06},
    }};
    return table;
}

std::vector<Star> frame(double elapsed)
{
    std::vector<Star> stars;
    const auto& table = sparks();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Spark& spark = table[i];
        const double t = (elapsed - spark.delay) / 1.2;
        if (!(t > 0 && t < 1)) {
            continue;
        }
        const double travel = 1 - std::pow(1 - t, 3);
        double scale = 1;
        if (t < 0.3) {
            scale = 1.15 * t / 0.3;
        } else if (t < 0.5) {
            scale = 1.15 - 0.15 * (t - 0.3) / 0.2;
        }
        const double theta = spark.angle * std::numbers::pi / 180;
        stars.push_back({static_cast<int>(i),
            QPointF(spark.distance * std::cos(theta) * travel, spark.distance * std::sin(theta) * travel),
            spark.size * scale, 1 - std::max(0.0, (t - 0.55) / 0.45), spark.color});
    }
    return stars;
}

} // namespace nemi::NemiSparkleBurst
