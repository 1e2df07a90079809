#pragma once

#include <QLoggingCategory>

namespace nemi {

// The approval cards' lines, at debug level: an answer the card would not
// take (input that was not a person's) and a card that timed out.
Q_DECLARE_LOGGING_CATEGORY(approvalLog)

} // namespace nemi
