#include "core/policy/GuardedAction.h"

#include "core/policy/KeyChord.h"
#include "core/protocol/ComputerLimits.h"
#include "core/text/UnicodeScalars.h"

namespace nemi {

namespace {

// Longest piece of an unknown tool's name quoted back to the model.
constexpr qsizetype quotedToolLength = 40;

// A string argument of 1 to limit scalars.
const QString* boundedText(const JSONObject& args, const QString& key, std::int64_t limit)
{
    const JSONValue* value = find(args, key);
    const QString* text = value ? value->string() : nullptr;
    if (!text) {
        return nullptr;
    }
    const qsizetype length = unicodeScalarCount(*text);
    return length >= 1 && length <= limit ? text : nullptr;
}

std::optional<QString> nonEmptyText(const JSONObject& args, const QString& key)
{
    const JSONValue* value = find(args, key);
    const QString* text = value ? value->string() : nullptr;
    return text && !text->isEmpty() ? std::optional(*text) : std::nullopt;
}

bool containsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

Result<GuardedAction, ComputerActionError> GuardedAction::parse(const QString& tool, const JSONObject& args)
{
    if (tool == ComputerTool::computer()) {
        auto action = ComputerAction::parse(args);
        NEMI_TRY(action);
        return GuardedAction{Computer{std::move(*action)}};
    }
    if (tool == ComputerTool::pasteText()) {
        const QString* text = boundedText(args, QStringLiteral("text"), ComputerLimits::maxTextLength);
        if (!text) {
            return failure(QStringLiteral("text must be 1 to %1 characters").arg(ComputerLimits::maxTextLength));
        }
        return GuardedAction{PasteText{*text}};
    }
    if (tool == ComputerTool::openURL()) {
        const QString* url = boundedText(args, QStringLiteral("url"), ComputerLimits::maxURLLength);
        if (!url) {
            return failure(QStringLiteral("url must be 1 to %1 characters").arg(ComputerLimits::maxURLLength));
        }
        return GuardedAction{OpenURL{*url}};
    }
    if (tool == ComputerTool::openApp()) {
        OpenApp app{nonEmptyText(args, QStringLiteral("name")), nonEmptyText(args, QStringLiteral("bundle_id"))};
        if (!app.name && !app.bundleID) {
            return failure(QStringLiteral("open_app needs name or bundle_id"));
        }
        return GuardedAction{std::move(app)};
    }
    return failure(QStringLiteral("unknown tool ") + unicodeScalarPrefix(tool, quotedToolLength));
}

QString GuardedAction::toolName() const
{
    if (std::holds_alternative<Computer>(value)) {
        return ComputerTool::computer();
    }
    if (std::holds_alternative<PasteText>(value)) {
        return ComputerTool::pasteText();
    }
    if (std::holds_alternative<OpenURL>(value)) {
        return ComputerTool::openURL();
    }
    return ComputerTool::openApp();
}

std::vector<PointTarget> GuardedAction::targets() const
{
    const auto optionalPoint = [](const std::optional<PixelPoint>& at) {
        return at ? PointTarget::at(*at) : PointTarget::pointer();
    };
    if (const auto* move = computerStep<ComputerAction::MouseMove>()) {
        return {PointTarget::at(move->to)};
    }
    if (const auto* click = computerStep<ComputerAction::Click>()) {
        return {optionalPoint(click->at)};
    }
    if (const auto* drag = computerStep<ComputerAction::Drag>()) {
        return {PointTarget::at(drag->from), PointTarget::at(drag->to)};
    }
    if (const auto* scroll = computerStep<ComputerAction::Scroll>()) {
        return {optionalPoint(scroll->at)};
    }
    if (computerStep<ComputerAction::MouseDown>() || computerStep<ComputerAction::MouseUp>()) {
        return {PointTarget::pointer()};
    }
    return {};
}

std::optional<QString> GuardedAction::typedText() const
{
    if (const auto* type = computerStep<ComputerAction::Type>()) {
        return type->text;
    }
    if (const auto* paste = std::get_if<PasteText>(&value)) {
        return paste->text;
    }
    return std::nullopt;
}

std::optional<QString> GuardedAction::typedPiece() const
{
    if (auto text = typedText()) {
        return text;
    }
    const auto* key = computerStep<ComputerAction::Key>();
    if (!key) {
        return std::nullopt;
    }
    const auto chord = KeyChord::parse(key->chord);
    if (!chord || !chord->modifiers().empty() || !chord->key()) {
        return std::nullopt;
    }
    if (auto character = chord->key()->character()) {
        return character;
    }
    switch (*chord->key()->named()) {
    case NamedKey::return_:
    case NamedKey::keypadEnter:
    case NamedKey::tab:
        return QStringLiteral("\n");
    case NamedKey::space:
        return QStringLiteral(" ");
    default:
        return std::nullopt;
    }
}

bool GuardedAction::needsFocusedElement() const
{
    return computerStep<ComputerAction::Type>() || computerStep<ComputerAction::Key>()
        || computerStep<ComputerAction::HoldKey>() || std::holds_alternative<PasteText>(value);
}

bool GuardedAction::isObservation() const
{
    return computerStep<ComputerAction::Screenshot>() || computerStep<ComputerAction::Zoom>()
        || computerStep<ComputerAction::Wait>() || computerStep<ComputerAction::CursorPosition>();
}

bool GuardedAction::mayPressFocusedControl(bool focusIsTextInput) const
{
    const auto* key = computerStep<ComputerAction::Key>();
    const auto* hold = computerStep<ComputerAction::HoldKey>();
    if (key || hold) {
        const auto chord = KeyChord::parse(key ? key->chord : hold->chord);
        return chord && (chord->activatesFocusedControl() || chord->isSubmitShortcut() || chord->opensSelection());
    }
    if (const auto* type = computerStep<ComputerAction::Type>()) {
        if (containsLineBreak(type->text)) {
            return true;
        }
        return !focusIsTextInput && type->text.contains(QLatin1Char(' '));
    }
    return false;
}

bool GuardedAction::pastesClipboard() const
{
    const auto* key = computerStep<ComputerAction::Key>();
    if (!key) {
        return false;
    }
    const auto chord = KeyChord::parse(key->chord);
    return chord && chord->pastesClipboard();
}

std::optional<StrikeKind> GuardedAction::strikeKind() const
{
    if (const auto* click = computerStep<ComputerAction::Click>()) {
        const bool twice = click->kind == ClickKind::double_ || click->kind == ClickKind::triple;
        return twice ? StrikeKind::doubleClick : StrikeKind::click;
    }
    if (computerStep<ComputerAction::Drag>() || computerStep<ComputerAction::MouseDown>()) {
        return StrikeKind::click;
    }
    return std::nullopt;
}

} // namespace nemi
