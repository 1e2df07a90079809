#pragma once

#include "core/protocol/ComputerAction.h"

#include <QString>

#include <optional>

namespace nemi {

// How every surface words one computer-use step.
struct ComputerPhrases {
    struct Words {
        QString running;
        QString done;
        QString symbol;
        // A bare verb phrase for the approval sentence: lower case, no "to",
        // no final stop ("click on your screen").
        QString approval;

        bool operator==(const Words&) const = default;
    };

    static Words words(ComputerActionName action);
    // None for no action and for a name that is none of the actions (the
    // names are matched exactly, case included).
    static std::optional<Words> words(const std::optional<QString>& action);
};

} // namespace nemi
