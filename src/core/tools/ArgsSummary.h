#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// Readers of the one-line argument summary the action log keeps for each
// call and the approval card shows: 'key=value' items joined by single
// spaces, keys in sorted order, values that may hold spaces.
struct ArgsSummary {
    // The value after the first "key=" that starts the summary or follows a
    // space, up to the next " name=" item; none when it is missing or blank.
    static std::optional<QString> value(QStringView key, QStringView summary);

    // The count of a batch move, such as "3 files", from its "moves" value
    // ("3 files: a → b; c → d").
    static std::optional<QString> files(QStringView summary);
};

} // namespace nemi
