#pragma once

#include <QLoggingCategory>

namespace nemi {

// The renderer's lines: clips left out or drawn otherwise than their pack
// meant, and the cat's shown pack when another was passed over; at debug
// level each change of animation with the plan it made.
Q_DECLARE_LOGGING_CATEGORY(renderLog)

} // namespace nemi
