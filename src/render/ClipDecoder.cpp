#include "render/ClipDecoder.h"

#include <QDir>

namespace nemi {

ClipDecoder movieDecoder(MovieCodecSource codecs, std::function<bool()> givenUp)
{
    return {[codecs](const Clip& clip, const DecodeScale& scale, const std::atomic<bool>& stop) -> DecodeResult {
                const auto codec = codecs();
                NEMI_TRY(codec);
                return DecodedClip::decode(**codec, clip, scale, DecodeLimits{}, stop, DecodedClip::Pictures::packed);
            },
        [codecs]() -> std::shared_ptr<const void> {
            auto codec = codecs();
            return codec ? std::move(*codec) : nullptr;
        },
        std::move(givenUp)};
}

DecodeResult decodeTwice(
    const ClipDecoder& decoder, const Clip& clip, const DecodeScale& scale, const std::atomic<bool>& stop)
{
    auto decoded = decoder.decode(clip, scale, stop);
    return decoded || stop ? decoded : decoder.decode(clip, scale, stop);
}

QString decodeFailure(const Clip& clip, const Error& error)
{
    return QDir::toNativeSeparators(clip.url.toLocalFile()) + QStringLiteral(": ") + error.message;
}

} // namespace nemi
