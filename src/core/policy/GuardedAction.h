#pragma once

#include "core/Result.h"
#include "core/overlay/StrikeKind.h"
#include "core/protocol/ComputerAction.h"
#include "core/protocol/JSONValue.h"
#include "core/protocol/PixelGeometry.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// A point a step acts on: one it names, or wherever the pointer is.
struct PointTarget {
    std::optional<PixelPoint> pixel; // absent: the pointer

    static PointTarget at(PixelPoint point) { return {point}; }
    static PointTarget pointer() { return {}; }
    bool isPointer() const { return !pixel; }

    bool operator==(const PointTarget&) const = default;
};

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
    // At least one of the two is present.
    struct OpenApp {
        std::optional<QString> name;
        std::optional<QString> bundleID;
        bool operator==(const OpenApp&) const = default;
    };

    std::variant<Computer, PasteText, OpenURL, OpenApp> value;

    // Reads a call of the "computer", "paste_text", "open_url" or "open_app"
    // tool. The computer action's own refusal passes through unchanged; the
    // link is judged later, by the guard.
    static Result<GuardedAction, ComputerActionError> parse(const QString& tool, const JSONObject& args);

    // The tool the step came from.
    QString toolName() const;

    // The computer action's step of kind T (ComputerAction::Click, ...),
    // when the step is one.
    template <typename T>
    const T* computerStep() const
    {
        const auto* computer = std::get_if<Computer>(&value);
        return computer ? std::get_if<T>(&computer->action.value) : nullptr;
    }
    // The points the step acts on, a drag's from before its to.
    std::vector<PointTarget> targets() const;
    // The text of a typing step or a paste.
    std::optional<QString> typedText() const;
    // What the step puts into the focused field, as the task's typed tail
    // records it: typed and pasted text, and a key without modifiers that
    // types (a character, a line feed for Return, Enter and Tab, a space).
    std::optional<QString> typedPiece() const;
    // Typing, keys, key holds and pastes act on whatever has the focus.
    bool needsFocusedElement() const;
    // Screenshots, zooms, waits and asking where the pointer is change nothing.
    bool isObservation() const;
    // Whether the step could press the focused control: a key that presses
    // or submits, or typing a line break; typing a space too when the focus
    // is not a text field.
    bool mayPressFocusedControl(bool focusIsTextInput) const;
    // A key step (not a hold) whose chord pastes.
    bool pastesClipboard() const;

    // The paw strike the cat makes before the step's input: a double or
    // triple click gets a double strike; any other click, a drag and a
    // press a single one; everything else none.
    std::optional<StrikeKind> strikeKind() const;

    bool operator==(const GuardedAction&) const = default;
};

} // namespace nemi
