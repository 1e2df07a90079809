#include "core/agent/ApprovalPlacement.h"

namespace nemi {

ApprovalPlacement::Frames ApprovalPlacement::frames(const Rect& visible, double width, double height, bool reducesMotion)
{
    const Rect target{
        visible.midX() - width / 2, visible.midY() + 0.1 * visible.height() - height / 2, width, height};
    Rect start = target;
    if (!reducesMotion) {
        start.y -= rise;
    }
    return {start, target};
}

} // namespace nemi
