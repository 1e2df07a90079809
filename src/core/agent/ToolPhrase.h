#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// How every surface words a tool: while it runs, once it is done, and the
// symbol beside it, as the tool catalogue gives them.
struct ToolPhrase {
    struct Phrase {
        QString running;
        QString done;
        QString symbol;

        bool operator==(const Phrase&) const = default;
    };

    // A tool without words of its own is worded from its name: "send_email"
    // runs as "Send email…".
    static Phrase phrase(QStringView tool);
};

} // namespace nemi
