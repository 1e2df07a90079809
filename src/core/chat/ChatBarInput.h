#pragma once

#include <QString>

#include <optional>

namespace nemi {

// The chat bar's field: what may be sent and what the empty field says.
struct ChatBarInput {
    // The draft trimmed, or none when nothing is left to send.
    static std::optional<QString> sendable(const QString& draft);

    static QString placeholder(const QString& catName, bool signedIn, bool busy);
};

} // namespace nemi
