#include "cats/CatsLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(catsLog, "nemi.cats", QtInfoMsg)

} // namespace nemi
