#include "cats/CodecClipDurationReader.h"

namespace nemi {

CodecClipDurationReader::CodecClipDurationReader(MovieCodecSource codecs)
    : m_codecs(std::move(codecs))
{
}

std::optional<double> CodecClipDurationReader::length(const QUrl& movie) const
{
    const auto codec = m_codecs();
    if (!codec) {
        return std::nullopt;
    }
    return (*codec)->length(movie.toLocalFile());
}

} // namespace nemi
