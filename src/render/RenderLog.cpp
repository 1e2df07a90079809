#include "render/RenderLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(renderLog, "nemi.render", QtInfoMsg)

} // namespace nemi
