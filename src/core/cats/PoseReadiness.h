#pragma once

#include "core/protocol/CatJob.h"

namespace nemi {

// How far the drawn poses of a job are.
enum class PoseReadiness {
    // A still is being drawn, or the job is not in review yet.
    waiting,
    // Drawing settled and a still failed.
    needsRedraw,
    // In review with every still done.
    ready,
};

PoseReadiness poseReadiness(const CatJob& job);

} // namespace nemi
