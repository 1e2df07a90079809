#pragma once

#include <QLoggingCategory>

namespace nemi {

// The overlay's own lines: the cat it shows and the desktop pieces it could
// not open, each said once.
Q_DECLARE_LOGGING_CATEGORY(overlayLog)

} // namespace nemi
