#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <span>

namespace nemi {

// Where the floating toast goes, in y-down global pixels.
namespace NemiToastPlacement {

// The panel's room around the toast on every side (its shadow lives there).
inline constexpr int panelPadding = 28;

// The screen under the pointer: the first in list order that holds it, else
// the primary one, else the first; nothing when there is no screen.
std::optional<std::size_t> screenUnder(QPoint pointer, std::span<const QRect> screens, std::optional<std::size_t> primary);

// The panel's top-left corner: centred on the visible area, with the toast's
// own lower edge bottomInset above the visible area's bottom.
QPoint panelTopLeft(const QRect& visibleArea, QSize panel, int bottomInset);

} // namespace NemiToastPlacement

} // namespace nemi
