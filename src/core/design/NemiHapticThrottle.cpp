#include "core/design/NemiHapticThrottle.h"

namespace nemi {

std::optional<HapticPattern> hapticPattern(NemiHapticKind kind)
{
    switch (kind) {
    case NemiHapticKind::press:
    case NemiHapticKind::send:
        return HapticPattern::alignment;
    case NemiHapticKind::success:
        return HapticPattern::levelChange;
    case NemiHapticKind::selection:
    case NemiHapticKind::failure:
        return std::nullopt;
    }
    return std::nullopt;
}

bool NemiHapticThrottle::admit(NemiHapticKind kind, double now)
{
    const bool alwaysPasses = kind == NemiHapticKind::success || kind == NemiHapticKind::failure;
    if (!alwaysPasses && !isFirst_ && now - last_ < minInterval) {
        return false;
    }
    last_ = now;
    isFirst_ = false;
    return true;
}

} // namespace nemi
