#include "core/protocol/ComputerAction.h"

#include "core/text/UnicodeScalars.h"

#include <QStringList>

#include <cmath>
#include <type_traits>

namespace nemi {

namespace {

// Longest part of an unknown action name quoted back to the model.
constexpr qsizetype quotedNameLimit = 40;
// Display ids are unsigned 32-bit numbers.
constexpr std::int64_t maxDisplayId = 4294967295;

std::unexpected<Error> refuse(const QString& message)
{
    return failure(message);
}

bool sameText(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// A key holding JSON null counts as missing.
const JSONValue* present(const JSONObject& args, const QString& key)
{
    const JSONValue* value = find(args, key);
    return value && !value->isNull() ? value : nullptr;
}

Result<std::optional<PixelPoint>> point(const JSONObject& args, const QString& key, bool required)
{
    const JSONValue* value = present(args, key);
    if (!value) {
        if (required) {
            return refuse(key + QStringLiteral(" is required"));
        }
        return std::optional<PixelPoint>();
    }
    const auto parsed = PixelPoint::fromJson(value);
    if (!parsed && isWholeNumbers(value, 2)) {
        return refuse(key + QStringLiteral(" is out of range: x and y run from 0 to ")
            + QString::number(ComputerLimits::maxPixel));
    }
    if (!parsed) {
        return refuse(key + QStringLiteral(" must be [x, y], two whole pixel numbers"));
    }
    return parsed;
}

Result<PixelPoint> requiredPoint(const JSONObject& args, const QString& key)
{
    auto read = point(args, key, true);
    NEMI_TRY(read);
    return **read;
}

Result<std::vector<KeyModifier>> modifiers(const JSONObject& args)
{
    const JSONValue* value = present(args, QStringLiteral("text"));
    if (!value) {
        return std::vector<KeyModifier>();
    }
    if (!value->string()) {
        return refuse(QStringLiteral("text must be modifier keys"));
    }
    std::array<bool, allCases<KeyModifier>.size()> seen{};
    for (const QString& piece : value->string()->split(QLatin1Char('+'), Qt::KeepEmptyParts)) {
        const auto modifier = piece == QLatin1String("super") ? std::optional(KeyModifier::cmd) : fromRaw<KeyModifier>(piece);
        if (!modifier) {
            return refuse(QStringLiteral("text must be modifier keys from shift, ctrl, alt, cmd joined by +"));
        }
        seen[static_cast<std::size_t>(*modifier)] = true;
    }
    std::vector<KeyModifier> ordered;
    for (const KeyModifier modifier : allCases<KeyModifier>) {
        if (seen[static_cast<std::size_t>(modifier)]) {
            ordered.push_back(modifier);
        }
    }
    return ordered;
}

Result<QString> chord(const JSONObject& args)
{
    const JSONValue* value = present(args, QStringLiteral("text"));
    const QString* text = value ? value->string() : nullptr;
    const qsizetype length = text ? unicodeScalarCount(*text) : 0;
    if (length < 1 || length > ComputerLimits::maxChordLength) {
        return refuse(QStringLiteral("text must be a key or key combination, 1 to %1 characters")
                          .arg(ComputerLimits::maxChordLength));
    }
    return *text;
}

Result<double> seconds(const JSONObject& args)
{
    const JSONValue* value = present(args, QStringLiteral("duration"));
    const auto number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number) || *number <= 0 || *number > ComputerLimits::maxSeconds) {
        return refuse(QStringLiteral("duration must be more than 0 and at most %1 seconds")
                          .arg(static_cast<std::int64_t>(ComputerLimits::maxSeconds)));
    }
    return *number;
}

// A whole number from 1 to limit, or absent when the key is missing.
Result<std::optional<std::int64_t>> boundedCount(const JSONObject& args, const QString& key, std::int64_t limit,
    const QString& message)
{
    const JSONValue* value = present(args, key);
    if (!value) {
        return std::optional<std::int64_t>();
    }
    const auto number = value->integerValue();
    if (!number || *number < 1 || *number > limit) {
        return refuse(message);
    }
    return number;
}

Result<ComputerAction> parseClick(const JSONObject& args, ClickKind kind)
{
    auto at = point(args, QStringLiteral("coordinate"), false);
    NEMI_TRY(at);
    auto keys = modifiers(args);
    NEMI_TRY(keys);
    return ComputerAction{ComputerAction::Click{kind, *at, std::move(*keys)}};
}

Result<ComputerAction> parseDrag(const JSONObject& args)
{
    auto from = requiredPoint(args, QStringLiteral("start_coordinate"));
    NEMI_TRY(from);
    auto to = requiredPoint(args, QStringLiteral("coordinate"));
    NEMI_TRY(to);
    auto keys = modifiers(args);
    NEMI_TRY(keys);
    return ComputerAction{ComputerAction::Drag{*from, *to, std::move(*keys)}};
}

Result<ComputerAction> parseScroll(const JSONObject& args)
{
    const JSONValue* directionValue = present(args, QStringLiteral("scroll_direction"));
    const auto direction = directionValue && directionValue->string() ? fromRaw<ScrollDirection>(*directionValue->string())
                                                                      : std::nullopt;
    if (!direction) {
        return refuse(QStringLiteral("scroll_direction must be up, down, left or right"));
    }
    const QString amountMessage
        = QStringLiteral("scroll_amount must be a whole number from 1 to %1").arg(ComputerLimits::maxScrollAmount);
    auto amount = boundedCount(args, QStringLiteral("scroll_amount"), ComputerLimits::maxScrollAmount, amountMessage);
    NEMI_TRY(amount);
    if (!*amount) {
        return refuse(amountMessage);
    }
    auto at = point(args, QStringLiteral("coordinate"), false);
    NEMI_TRY(at);
    auto keys = modifiers(args);
    NEMI_TRY(keys);
    return ComputerAction{ComputerAction::Scroll{*direction, **amount, *at, std::move(*keys)}};
}

Result<ComputerAction> parseNamed(ComputerActionName name, const JSONObject& args)
{
    switch (name) {
    case ComputerActionName::screenshot: {
        const JSONValue* value = present(args, QStringLiteral("display"));
        if (!value) {
            return ComputerAction{ComputerAction::Screenshot{}};
        }
        const auto display = value->integerValue();
        if (!display || *display < 0 || *display > maxDisplayId) {
            return refuse(QStringLiteral("display must be a display id"));
        }
        return ComputerAction{ComputerAction::Screenshot{display}};
    }
    case ComputerActionName::zoom: {
        const JSONValue* corners = present(args, QStringLiteral("region"));
        const auto region = PixelRegion::fromJson(corners);
        if (!region && isWholeNumbers(corners, 4)) {
            return refuse(QStringLiteral("region is out of range: each number runs from 0 to ")
                + QString::number(ComputerLimits::maxPixel));
        }
        if (!region) {
            return refuse(QStringLiteral("region must be [x0, y0, x1, y1], four whole pixel numbers"));
        }
        if (region->isEmpty()) {
            return refuse(QStringLiteral("region must have x0 < x1 and y0 < y1"));
        }
        return ComputerAction{ComputerAction::Zoom{*region}};
    }
    case ComputerActionName::cursorPosition:
        return ComputerAction{ComputerAction::CursorPosition{}};
    case ComputerActionName::mouseMove: {
        auto to = requiredPoint(args, QStringLiteral("coordinate"));
        NEMI_TRY(to);
        return ComputerAction{ComputerAction::MouseMove{*to}};
    }
    case ComputerActionName::leftClick:
        return parseClick(args, ClickKind::left);
    case ComputerActionName::rightClick:
        return parseClick(args, ClickKind::right);
    case ComputerActionName::middleClick:
        return parseClick(args, ClickKind::middle);
    case ComputerActionName::doubleClick:
        return parseClick(args, ClickKind::double_);
    case ComputerActionName::tripleClick:
        return parseClick(args, ClickKind::triple);
    case ComputerActionName::leftClickDrag:
        return parseDrag(args);
    case ComputerActionName::leftMouseDown:
        return ComputerAction{ComputerAction::MouseDown{}};
    case ComputerActionName::leftMouseUp:
        return ComputerAction{ComputerAction::MouseUp{}};
    case ComputerActionName::scroll:
        return parseScroll(args);
    case ComputerActionName::type: {
        const JSONValue* value = present(args, QStringLiteral("text"));
        const QString* text = value ? value->string() : nullptr;
        const qsizetype length = text ? unicodeScalarCount(*text) : 0;
        if (length < 1 || length > ComputerLimits::maxTextLength) {
            return refuse(QStringLiteral("text must be 1 to %1 characters").arg(ComputerLimits::maxTextLength));
        }
        return ComputerAction{ComputerAction::Type{*text}};
    }
    case ComputerActionName::key: {
        auto keys = chord(args);
        NEMI_TRY(keys);
        auto times = boundedCount(args, QStringLiteral("repeat"), ComputerLimits::maxRepeat,
            QStringLiteral("repeat must be a whole number from 1 to %1").arg(ComputerLimits::maxRepeat));
        NEMI_TRY(times);
        return ComputerAction{ComputerAction::Key{*keys, times->value_or(1)}};
    }
    case ComputerActionName::holdKey: {
        auto keys = chord(args);
        NEMI_TRY(keys);
        auto duration = seconds(args);
        NEMI_TRY(duration);
        return ComputerAction{ComputerAction::HoldKey{*keys, *duration}};
    }
    case ComputerActionName::wait: {
        auto duration = seconds(args);
        NEMI_TRY(duration);
        return ComputerAction{ComputerAction::Wait{*duration}};
    }
    }
    return refuse(QStringLiteral("missing action"));
}

QString joinedModifiers(const std::vector<KeyModifier>& modifiers)
{
    QStringList names;
    for (const KeyModifier modifier : modifiers) {
        names.append(rawValue(modifier));
    }
    return names.join(QLatin1Char('+'));
}

void addPointer(JSONObject& args, const std::optional<PixelPoint>& at, const std::vector<KeyModifier>& modifiers)
{
    if (at) {
        args.emplace(QStringLiteral("coordinate"), at->json());
    }
    if (!modifiers.empty()) {
        args.emplace(QStringLiteral("text"), joinedModifiers(modifiers));
    }
}

} // namespace

QString rawValue(ComputerActionName name)
{
    switch (name) {
    case ComputerActionName::screenshot:
        return QStringLiteral("screenshot");
    case ComputerActionName::zoom:
        return QStringLiteral("zoom");
    case ComputerActionName::cursorPosition:
        return QStringLiteral("cursor_position");
    case ComputerActionName::mouseMove:
        return QStringLiteral("mouse_move");
    case ComputerActionName::leftClick:
        return QStringLiteral("left_click");
    case ComputerActionName::rightClick:
        return QStringLiteral("right_click");
    case ComputerActionName::middleClick:
        return QStringLiteral("middle_click");
    case ComputerActionName::doubleClick:
        return QStringLiteral("double_click");
    case ComputerActionName::tripleClick:
        return QStringLiteral("triple_click");
    case ComputerActionName::leftClickDrag:
        return QStringLiteral("left_click_drag");
    case ComputerActionName::leftMouseDown:
        return QStringLiteral("left_mouse_down");
    case ComputerActionName::leftMouseUp:
        return QStringLiteral("left_mouse_up");
    case ComputerActionName::scroll:
        return QStringLiteral("scroll");
    case ComputerActionName::type:
        return QStringLiteral("type");
    case ComputerActionName::key:
        return QStringLiteral("key");
    case ComputerActionName::holdKey:
        return QStringLiteral("hold_key");
    case ComputerActionName::wait:
        return QStringLiteral("wait");
    }
    return {};
}

QString rawValue(ClickKind kind)
{
    switch (kind) {
    case ClickKind::left:
        return QStringLiteral("left");
    case ClickKind::right:
        return QStringLiteral("right");
    case ClickKind::middle:
        return QStringLiteral("middle");
    case ClickKind::double_:
        return QStringLiteral("double");
    case ClickKind::triple:
        return QStringLiteral("triple");
    }
    return {};
}

QString rawValue(ScrollDirection direction)
{
    switch (direction) {
    case ScrollDirection::up:
        return QStringLiteral("up");
    case ScrollDirection::down:
        return QStringLiteral("down");
    case ScrollDirection::left:
        return QStringLiteral("left");
    case ScrollDirection::right:
        return QStringLiteral("right");
    }
    return {};
}

QString rawValue(KeyModifier modifier)
{
    switch (modifier) {
    case KeyModifier::shift:
        return QStringLiteral("shift");
    case KeyModifier::ctrl:
        return QStringLiteral("ctrl");
    case KeyModifier::alt:
        return QStringLiteral("alt");
    case KeyModifier::cmd:
        return QStringLiteral("cmd");
    }
    return {};
}

bool ComputerAction::Type::operator==(const Type& other) const
{
    return sameText(text, other.text);
}

bool ComputerAction::Key::operator==(const Key& other) const
{
    return times == other.times && sameText(chord, other.chord);
}

bool ComputerAction::HoldKey::operator==(const HoldKey& other) const
{
    return seconds == other.seconds && sameText(chord, other.chord);
}

Result<ComputerAction, ComputerActionError> ComputerAction::parse(const JSONObject& args)
{
    const JSONValue* action = present(args, QStringLiteral("action"));
    if (!action || !action->string()) {
        return refuse(QStringLiteral("missing action"));
    }
    const auto name = fromRaw<ComputerActionName>(*action->string());
    if (!name) {
        return refuse(QStringLiteral("unknown action ") + unicodeScalarPrefix(*action->string(), quotedNameLimit));
    }
    return parseNamed(*name, args);
}

ComputerActionName ComputerAction::name() const
{
    return std::visit(
        [](const auto& action) {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, Screenshot>) {
                return ComputerActionName::screenshot;
            } else if constexpr (std::is_same_v<T, Zoom>) {
                return ComputerActionName::zoom;
            } else if constexpr (std::is_same_v<T, MouseMove>) {
                return ComputerActionName::mouseMove;
            } else if constexpr (std::is_same_v<T, Click>) {
                // The click names follow the kinds in order.
                return static_cast<ComputerActionName>(
                    static_cast<int>(ComputerActionName::leftClick) + static_cast<int>(action.kind));
            } else if constexpr (std::is_same_v<T, Drag>) {
                return ComputerActionName::leftClickDrag;
            } else if constexpr (std::is_same_v<T, Scroll>) {
                return ComputerActionName::scroll;
            } else if constexpr (std::is_same_v<T, Type>) {
                return ComputerActionName::type;
            } else if constexpr (std::is_same_v<T, Key>) {
                return ComputerActionName::key;
            } else if constexpr (std::is_same_v<T, HoldKey>) {
                return ComputerActionName::holdKey;
            } else if constexpr (std::is_same_v<T, Wait>) {
                return ComputerActionName::wait;
            } else if constexpr (std::is_same_v<T, CursorPosition>) {
                return ComputerActionName::cursorPosition;
            } else if constexpr (std::is_same_v<T, MouseDown>) {
                return ComputerActionName::leftMouseDown;
            } else {
                static_assert(std::is_same_v<T, MouseUp>);
                return ComputerActionName::leftMouseUp;
            }
        },
        value);
}

std::vector<PixelPoint> ComputerAction::points() const
{
    if (const auto* move = std::get_if<MouseMove>(&value)) {
        return {move->to};
    }
    if (const auto* click = std::get_if<Click>(&value); click && click->at) {
        return {*click->at};
    }
    if (const auto* scroll = std::get_if<Scroll>(&value); scroll && scroll->at) {
        return {*scroll->at};
    }
    if (const auto* drag = std::get_if<Drag>(&value)) {
        return {drag->from, drag->to};
    }
    return {};
}

bool ComputerAction::fits(std::int64_t width, std::int64_t height) const
{
    if (const auto* zoom = std::get_if<Zoom>(&value)) {
        const PixelRegion& r = zoom->region;
        return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= width && r.y1 <= height;
    }
    for (const PixelPoint& point : points()) {
        if (point.x < 0 || point.x >= width || point.y < 0 || point.y >= height) {
            return false;
        }
    }
    return true;
}

JSONObject ComputerAction::args() const
{
    JSONObject args{{QStringLiteral("action"), rawValue(name())}};
    if (const auto* screenshot = std::get_if<Screenshot>(&value); screenshot && screenshot->display) {
        args.emplace(QStringLiteral("display"), *screenshot->display);
    } else if (const auto* zoom = std::get_if<Zoom>(&value)) {
        args.emplace(QStringLiteral("region"), zoom->region.json());
    } else if (const auto* move = std::get_if<MouseMove>(&value)) {
        args.emplace(QStringLiteral("coordinate"), move->to.json());
    } else if (const auto* click = std::get_if<Click>(&value)) {
        addPointer(args, click->at, click->modifiers);
    } else if (const auto* drag = std::get_if<Drag>(&value)) {
        args.emplace(QStringLiteral("start_coordinate"), drag->from.json());
        addPointer(args, drag->to, drag->modifiers);
    } else if (const auto* scroll = std::get_if<Scroll>(&value)) {
        args.emplace(QStringLiteral("scroll_direction"), rawValue(scroll->direction));
        args.emplace(QStringLiteral("scroll_amount"), scroll->amount);
        addPointer(args, scroll->at, scroll->modifiers);
    } else if (const auto* type = std::get_if<Type>(&value)) {
        args.emplace(QStringLiteral("text"), type->text);
    } else if (const auto* key = std::get_if<Key>(&value)) {
        args.emplace(QStringLiteral("text"), key->chord);
        if (key->times != 1) {
            args.emplace(QStringLiteral("repeat"), key->times);
        }
    } else if (const auto* hold = std::get_if<HoldKey>(&value)) {
        args.emplace(QStringLiteral("text"), hold->chord);
        args.emplace(QStringLiteral("duration"), hold->seconds);
    } else if (const auto* wait = std::get_if<Wait>(&value)) {
        args.emplace(QStringLiteral("duration"), wait->seconds);
    }
    return args;
}

} // namespace nemi
