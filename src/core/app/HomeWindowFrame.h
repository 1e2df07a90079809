#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

namespace nemi {

// Where the home window stands when it is brought up: a frame that takes
// more than 90 % of the visible part of its screen in either direction is
// put back to the window's own size, centred; on a screen too small for
// that size the content shrinks to fit, but never below the window's
// minimum, and the title bar stays on the screen.
namespace HomeWindowFrame {

inline constexpr QSize contentSize{1080, 720};
inline constexpr QSize minimumContentSize{880, 600};

// The frame to set, or none to keep the one it has. decorations: what the
// window manager adds around the content.
std::optional<QRect> guarded(const QRect& frame, const QRect& visible, const QMargins& decorations);

} // namespace HomeWindowFrame
} // namespace nemi
