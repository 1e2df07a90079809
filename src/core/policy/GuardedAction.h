#pragma once

#include "core/overlay/StrikeKind.h"
#include "core/protocol/ComputerAction.h"

#include <QString>

#include <optional>
#include <variant>

namespace nemi {

// One step the action guard judges: a computer-use action, text to paste,
// a link or an app to open.
struct GuardedAction {
    struct Computer {
        ComputerAction action;
        bool operator==(const Computer&) const = default;
    };
    struct PasteText {
        QString text;
        bool operator==(const PasteText&) const = default;
    };
    struct OpenURL {
        QString url;
        bool operator==(const OpenURL&) const = default;
    };
    struct OpenApp {
        QString name;
        QString bundleID;
        bool operator==(const OpenApp&) const = default;
    };

    std::variant<Computer, PasteText, OpenURL, OpenApp> value;

    // The paw strike the cat makes before the step's input: a double or
    // triple click gets a double strike; any other click, a drag and a
    // press a single one; everything else none.
    std::optional<StrikeKind> strikeKind() const;

    bool operator==(const GuardedAction&) const = default;
};

} // namespace nemi
