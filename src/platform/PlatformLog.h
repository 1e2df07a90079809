#pragma once

#include <QLoggingCategory>

namespace nemi {

// The platform's failures at the system's edge, each logged once where it
// happens: what stops working for the user, then why.
Q_DECLARE_LOGGING_CATEGORY(platformLog)

} // namespace nemi
