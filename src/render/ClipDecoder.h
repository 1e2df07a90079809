#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/Clip.h"

#include <functional>
#include <memory>

namespace nemi {

// Decodes one clip at a scale (decoded pixels per movie pixel); null on any
// failure. Called on the decode thread, so it must not touch shared state.
using ClipDecoder = std::function<std::shared_ptr<const DecodedClip>(const Clip& clip, double scale)>;

// FFmpeg decoding within the default limits.
ClipDecoder movieDecoder();

// Decodes the clip, asking once more when the first try fails; null when
// both fail.
std::shared_ptr<const DecodedClip> decodeTwice(const ClipDecoder& decoder, const Clip& clip, double scale);

} // namespace nemi
