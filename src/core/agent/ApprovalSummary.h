#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// The plain sentence an approval card leads with ("Nemi wants to quit
// Safari."), made from the card's preview: for a tool call its name and
// argument summary, for the computer-use consent card a "use_computer" line,
// for a service's request its own text. Lines other than "Your request: …"
// are read; the first of them says what is asked.
struct ApprovalSummary {
    static QString sentence(QStringView preview);
};

} // namespace nemi
