#include "overlay/OverlayLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(overlayLog, "nemi.overlay", QtInfoMsg)

} // namespace nemi
