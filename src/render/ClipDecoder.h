#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/Result.h"
#include "core/clips/Clip.h"

#include <atomic>
#include <functional>
#include <memory>

namespace nemi {

// A decoded clip, or why the clip could not be decoded.
using DecodeResult = Result<std::shared_ptr<const DecodedClip>>;

// Decodes clips at a scale (DecodeScale: decoded pixels per pixel of the
// cat's frame, which a movie of another size is scaled to).
struct ClipDecoder {
    // Decodes one clip, ending early once `stop` is set (whoever asked no
    // longer wants it). Called on the decode thread, so it must not touch
    // shared state.
    std::function<DecodeResult(const Clip& clip, const DecodeScale& scale, const std::atomic<bool>& stop)> decode;
    // A token that keeps what decodes ready for the next clip while it
    // lives (a movie reader running, the decoder module loaded), which
    // whoever still has clips to load holds between them; unset when a
    // decoder keeps nothing.
    std::function<std::shared_ptr<const void>()> keepReady;
    // Whether decoding is given up for now (its movie reader failed, and is
    // tried again later): a clip that fails meanwhile is not at fault. Any
    // thread; unset when decoding is never given up.
    std::function<bool()> givenUp;
};

// Decoding within the default limits, each clip's pictures packed as they
// are made (a renderer keeps its clips so), with a codec of `codecs` held for
// each decode and by each token that keeps it ready; `givenUp` as above.
ClipDecoder movieDecoder(MovieCodecSource codecs, std::function<bool()> givenUp = {});

// Decodes the clip, asking once more when the first try fails and it was
// not stopped; the second failure when both fail.
DecodeResult decodeTwice(const ClipDecoder& decoder, const Clip& clip, const DecodeScale& scale,
    const std::atomic<bool>& stop = std::atomic<bool>{false});

// The line that tells a pack's maker a clip failed: the movie's full path
// (the pack folder and the file) and the reason.
QString decodeFailure(const Clip& clip, const Error& error);

} // namespace nemi
