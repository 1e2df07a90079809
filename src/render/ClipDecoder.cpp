#include "render/ClipDecoder.h"

namespace nemi {

ClipDecoder movieDecoder()
{
    return [](const Clip& clip, double scale) -> std::shared_ptr<const DecodedClip> {
        auto decoded = DecodedClip::decode(clip, scale);
        return decoded ? *decoded : nullptr;
    };
}

std::shared_ptr<const DecodedClip> decodeTwice(const ClipDecoder& decoder, const Clip& clip, double scale)
{
    auto decoded = decoder(clip, scale);
    return decoded ? decoded : decoder(clip, scale);
}

} // namespace nemi
