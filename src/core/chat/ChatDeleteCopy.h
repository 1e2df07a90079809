#pragma once

#include <QString>

namespace nemi {

// The toast after chats were deleted.
struct ChatDeleteCopy {
    static QString toast(qsizetype count);
};

} // namespace nemi
