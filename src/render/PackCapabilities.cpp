#include "render/PackCapabilities.h"

#include "render/ClipSupply.h"

#include <utility>

namespace nemi {

PackCapabilities::PackCapabilities(std::shared_ptr<const ClipLibrary> library, const ClipSupply& supply)
    : library_(std::move(library))
    , supply_(&supply)
{
}

MotionCapabilities PackCapabilities::operator()(bool hopsAround)
{
    // A generation rather than the set's size: a take-back and a new failure
    // between two frames leave the size as it was.
    const std::uint64_t generation = supply_->failedGeneration();
    if (!last_ || last_->hopsAround != hopsAround || last_->failedGeneration != generation) {
        last_ = Answer{hopsAround, generation, library_->motionCapabilities(hopsAround, supply_->failed())};
    }
    return last_->capabilities;
}

} // namespace nemi
