#include "render/ClipDecoder.h"

#include <QDir>

namespace nemi {

ClipDecoder movieDecoder(MovieCodecSource codecs)
{
    return [codecs = std::move(codecs)](const Clip& clip, double scale) -> DecodeResult {
        const auto codec = codecs();
        NEMI_TRY(codec);
        return DecodedClip::decode(**codec, clip, scale);
    };
}

DecodeResult decodeTwice(const ClipDecoder& decoder, const Clip& clip, double scale)
{
    auto decoded = decoder(clip, scale);
    return decoded ? decoded : decoder(clip, scale);
}

QString decodeFailure(const Clip& clip, const Error& error)
{
    return QDir::toNativeSeparators(clip.url.toLocalFile()) + QStringLiteral(": ") + error.message;
}

} // namespace nemi
