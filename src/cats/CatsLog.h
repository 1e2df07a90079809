#pragma once

#include <QLoggingCategory>

namespace nemi {

// What reading cats and their clips met that whoever made them, or whoever
// installed Nemi, should mend; each said once.
Q_DECLARE_LOGGING_CATEGORY(catsLog)

} // namespace nemi
