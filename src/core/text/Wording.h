#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace nemi {

// One macOS name in the product's wording and what Nemi says on Linux instead.
struct WordingReplacement {
    QStringView macOS;
    QStringView replacement;
};

// The product's texts were written for the Mac. They are kept as written
// except where they name a macOS thing that does not exist here, and those
// words are changed the same way everywhere through this one table.
//
// Only fixed texts go through it, where they are made: a file, app or chat
// that the user called "Mac notes" is theirs and is never rewritten, so a
// text is translated before names from outside are put into it.
class Wording {
public:
    // Longest first, so a longer name wins over a shorter one inside it.
    static std::span<const WordingReplacement> table();

    // The fixed text with every macOS name replaced. A name that begins or
    // ends with a letter or digit only counts as a whole word ("Mac" is not
    // changed inside "Machine" or "iMac").
    static QString forLinux(QStringView fixedText);
};

} // namespace nemi
