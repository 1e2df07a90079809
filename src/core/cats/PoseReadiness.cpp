#include "core/cats/PoseReadiness.h"

#include <algorithm>

namespace nemi {

PoseReadiness poseReadiness(const CatJob& job)
{
    const auto any = [&](auto... states) {
        return std::any_of(job.stills.begin(), job.stills.end(),
            [&](const CatJob::Still& still) { return ((still.state == QLatin1String(states)) || ...); });
    };
    if (any("pending", "running")) {
        return PoseReadiness::waiting;
    }
    if (any("failed")) {
        return PoseReadiness::needsRedraw;
    }
    if (job.stage != u"review") {
        return PoseReadiness::waiting;
    }
    const bool allDone = std::all_of(
        job.stills.begin(), job.stills.end(), [](const CatJob::Still& still) { return still.state == u"done"; });
    return allDone ? PoseReadiness::ready : PoseReadiness::waiting;
}

} // namespace nemi
