#include "core/app/HomeWindowFrame.h"

#include <algorithm>

namespace nemi::HomeWindowFrame {

std::optional<QRect> guarded(const QRect& frame, const QRect& visible, const QMargins& decorations)
{
    // Strictly greater: exactly 90 % stays.
    const bool tooWide = frame.width() * 10 > visible.width() * 9;
    const bool tooTall = frame.height() * 10 > visible.height() * 9;
    if (!tooWide && !tooTall) {
        return std::nullopt;
    }
    const int aroundWidth = decorations.left() + decorations.right();
    const int aroundHeight = decorations.top() + decorations.bottom();
    const QSize content(std::max(minimumContentSize.width(), std::min(contentSize.width(), visible.width() - aroundWidth)),
        std::max(minimumContentSize.height(), std::min(contentSize.height(), visible.height() - aroundHeight)));
    const QSize outer = content.grownBy(decorations);
    // Centred; a frame larger than the screen keeps its top left on it.
    const int x = std::max(visible.left(), visible.left() + (visible.width() - outer.width()) / 2);
    const int y = std::max(visible.top(), visible.top() + (visible.height() - outer.height()) / 2);
    return QRect(QPoint(x, y), outer);
}

} // namespace nemi::HomeWindowFrame
