#include "render/ClipDecoder.h"

namespace nemi {

ClipDecoder movieDecoder()
{
    return [](const Clip& clip, double scale) -> std::shared_ptr<const DecodedClip> {
        auto decoded = DecodedClip::decode(clip, scale);
        return decoded ? *decoded : nullptr;
    };
}

} // namespace nemi
