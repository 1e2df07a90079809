#pragma once

#include "core/RawValue.h"
#include "core/Result.h"
#include "core/protocol/ComputerLimits.h"
#include "core/protocol/JSONValue.h"
#include "core/protocol/PixelGeometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// Names of the tools through which the service drives computer use.
struct ComputerTool {
    static QString computer() { return QStringLiteral("computer"); }
    static QString pasteText() { return QStringLiteral("paste_text"); }
    static QString openURL() { return QStringLiteral("open_url"); }
    static QString openApp() { return QStringLiteral("open_app"); }
};

enum class ComputerActionName {
    screenshot,
    zoom,
    cursorPosition,
    mouseMove,
    leftClick,
    rightClick,
    middleClick,
    doubleClick,
    tripleClick,
    leftClickDrag,
    leftMouseDown,
    leftMouseUp,
    scroll,
    type,
    key,
    holdKey,
    wait,
};

template <>
inline constexpr std::array allCases<ComputerActionName> = {
    ComputerActionName::screenshot,
    ComputerActionName::zoom,
    ComputerActionName::cursorPosition,
    ComputerActionName::mouseMove,
    ComputerActionName::leftClick,
    ComputerActionName::rightClick,
    ComputerActionName::middleClick,
    ComputerActionName::doubleClick,
    ComputerActionName::tripleClick,
    ComputerActionName::leftClickDrag,
    ComputerActionName::leftMouseDown,
    ComputerActionName::leftMouseUp,
    ComputerActionName::scroll,
    ComputerActionName::type,
    ComputerActionName::key,
    ComputerActionName::holdKey,
    ComputerActionName::wait,
};

QString rawValue(ComputerActionName name);

enum class ClickKind { left, right, middle, double_, triple };

template <>
inline constexpr std::array allCases<ClickKind> = {
    ClickKind::left,
    ClickKind::right,
    ClickKind::middle,
    ClickKind::double_,
    ClickKind::triple,
};

QString rawValue(ClickKind kind);

enum class ScrollDirection { up, down, left, right };

template <>
inline constexpr std::array allCases<ScrollDirection> = {
    ScrollDirection::up,
    ScrollDirection::down,
    ScrollDirection::left,
    ScrollDirection::right,
};

QString rawValue(ScrollDirection direction);

// In their canonical order: modifier lists always follow it.
enum class KeyModifier { shift, ctrl, alt, cmd };

template <>
inline constexpr std::array allCases<KeyModifier> = {
    KeyModifier::shift,
    KeyModifier::ctrl,
    KeyModifier::alt,
    KeyModifier::cmd,
};

QString rawValue(KeyModifier modifier);

// The parser's refusal: one line for the model naming the bad argument.
using ComputerActionError = Error;

// One step of the "computer" tool. Points are screenshot pixels.
struct ComputerAction {
    struct Screenshot {
        std::optional<std::int64_t> display;
        bool operator==(const Screenshot&) const = default;
    };
    struct Zoom {
        PixelRegion region;
        bool operator==(const Zoom&) const = default;
    };
    struct MouseMove {
        PixelPoint to;
        bool operator==(const MouseMove&) const = default;
    };
    struct Click {
        ClickKind kind = ClickKind::left;
        std::optional<PixelPoint> at; // absent: where the pointer is
        std::vector<KeyModifier> modifiers;
        bool operator==(const Click&) const = default;
    };
    struct Drag {
        PixelPoint from;
        PixelPoint to;
        std::vector<KeyModifier> modifiers;
        bool operator==(const Drag&) const = default;
    };
    struct Scroll {
        ScrollDirection direction = ScrollDirection::down;
        std::int64_t amount = 1;
        std::optional<PixelPoint> at;
        std::vector<KeyModifier> modifiers;
        bool operator==(const Scroll&) const = default;
    };
    // Texts compare as Unicode does: canonically equivalent texts are equal.
    struct Type {
        QString text;
        bool operator==(const Type& other) const;
    };
    struct Key {
        QString chord;
        std::int64_t times = 1;
        bool operator==(const Key& other) const;
    };
    struct HoldKey {
        QString chord;
        double seconds = 0;
        bool operator==(const HoldKey& other) const;
    };
    struct Wait {
        double seconds = 0;
        bool operator==(const Wait&) const = default;
    };
    struct CursorPosition {
        bool operator==(const CursorPosition&) const = default;
    };
    struct MouseDown {
        bool operator==(const MouseDown&) const = default;
    };
    struct MouseUp {
        bool operator==(const MouseUp&) const = default;
    };

    std::variant<Screenshot, Zoom, MouseMove, Click, Drag, Scroll, Type, Key, HoldKey, Wait, CursorPosition,
        MouseDown, MouseUp>
        value;

    // Reads the arguments of a "computer" call. Only the named action's keys
    // are read; the first bad one ends parsing with its message.
    static Result<ComputerAction, ComputerActionError> parse(const JSONObject& args);

    ComputerActionName name() const;
    // The points the action names: a drag's from, then its to.
    std::vector<PixelPoint> points() const;
    // Whether the action stays within a screenshot of this size; a zoom's far
    // edges are exclusive, so a zoom may reach the width and height.
    bool fits(std::int64_t width, std::int64_t height) const;
    // The action written back as arguments, in the form parse reads.
    JSONObject args() const;

    bool operator==(const ComputerAction&) const = default;
};

} // namespace nemi
