#pragma once

#include "core/system/GlobalSpace.h"
#include "platform/DesktopInspection.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// One on-screen window as computer use weighs it.
struct WindowEntry {
    std::int64_t number = 0;
    std::int32_t pid = 0; // 0 when the desktop cannot tell the process
    QString ownerName;
    GlobalRect bounds; // top-left corner, y down
    double alpha = 1;
    std::int64_t layer = 0;
    std::optional<QString> appID; // the owning app's

    // Nothing for a window without a number or bounds; a negative width or
    // height counts by its size. A window whose process the desktop cannot
    // tell is kept: it still covers what lies beneath it and takes its
    // clicks.
    static std::optional<WindowEntry> from(const WindowDescription& description);

    // Fainter windows cannot be seen, and clicks pass them by; a NaN alpha
    // is not seen either.
    bool isVisible() const { return alpha >= 0.05; }

    bool operator==(const WindowEntry&) const = default;
};

} // namespace nemi
