#pragma once

#include <QString>

#include <optional>

namespace nemi {

// The desktop entry that makes this program the handler of "nemi" links.
struct SchemeHandlerEntry {
    static constexpr const char* fileName = "nemi.desktop";
    static constexpr const char* mimeType = "x-scheme-handler/nemi";

    // The entry's text for the program at that path, quoted when spaces,
    // quotes, "$" or "%" in the path must stay part of it; none for a path
    // that no entry can hold (line breaks and other control characters).
    static std::optional<QString> text(const QString& programPath);
};

} // namespace nemi
