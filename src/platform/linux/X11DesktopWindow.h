#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace nemi {

// The process that draws the desktop's icons: the owner (_NET_WM_PID) of the
// top-level window whose type is _NET_WM_WINDOW_TYPE_DESKTOP. None on a
// screen without such a window (a bare X server, a desktop without icons).
// Reads on a connection of its own, so any thread may ask.
std::optional<std::int32_t> desktopWindowOwner(const QByteArray& displayName);

} // namespace nemi
