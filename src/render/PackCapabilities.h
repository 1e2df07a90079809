#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/pet/MotionCapabilities.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace nemi {

class ClipSupply;

// What the installed cat can do with the clips it has now: its library's
// answer for the clips its renderer failed to decode. Asked every frame, it
// is worked out again only when a clip joined or left the failed set (a
// clip left out, or taken back once the decoder answers again) or the
// question changed. The supply must outlive it.
class PackCapabilities {
public:
    PackCapabilities(std::shared_ptr<const ClipLibrary> library, const ClipSupply& supply);

    MotionCapabilities operator()(bool hopsAround);

private:
    struct Answer {
        bool hopsAround;
        std::uint64_t failedGeneration;
        MotionCapabilities capabilities;
    };

    std::shared_ptr<const ClipLibrary> library_;
    const ClipSupply* supply_;
    std::optional<Answer> last_;
};

} // namespace nemi
