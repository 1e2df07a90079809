#include "core/design/NemiToastPlacement.h"

namespace nemi::NemiToastPlacement {

std::optional<std::size_t> screenUnder(QPoint pointer, std::span<const QRect> screens, std::optional<std::size_t> primary)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(pointer)) {
            return i;
        }
    }
    if (primary && *primary < screens.size()) {
        return primary;
    }
    if (!screens.empty()) {
        return 0;
    }
    return std::nullopt;
}

QPoint panelTopLeft(const QRect& visibleArea, QSize panel, int bottomInset)
{
    // QRect's bottom() is the last row inside; the area ends one below it.
    const int areaBottom = visibleArea.y() + visibleArea.height();
    const int x = visibleArea.x() + (visibleArea.width() - panel.width()) / 2;
    return {x, areaBottom - bottomInset + panelPadding - panel.height()};
}

} // namespace nemi::NemiToastPlacement
