#pragma once

#include <QLoggingCategory>

namespace nemi {

// Computer use's lines: what keeps a step from reaching the desktop (input
// the desktop will not take, a screen that cannot be read), each said with
// its reason, and, at debug level, the guard's word on each step. No typed
// or pasted text, and nothing read off the screen, is ever in one.
Q_DECLARE_LOGGING_CATEGORY(computerLog)

} // namespace nemi
