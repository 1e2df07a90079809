#include "core/policy/LegacyBrowserGuard.h"

#include "core/policy/ActionGuard.h"
#include "core/policy/KeyChord.h"

#include <algorithm>

namespace nemi::LegacyBrowserGuard {

namespace {

Refusal pressesFocus()
{
    return {QStringLiteral("Return and Space press whatever has the focus, which could send or buy something, so the "
                           "browser tool only presses them in a search box. Use a computer task for anything else.")};
}

Refusal cannotAsk()
{
    return {QStringLiteral("That would commit something (send, pay, delete, allow and the like), and the browser tool "
                           "cannot ask first. Tell the user, or start a computer task, which asks first.")};
}

const ActionGuard& sharedGuard()
{
    static const ActionGuard guard(GuardConfig::standard());
    return guard;
}

// The lease of one call: the browser and the page in front.
TaskLease leaseFor(const AppContext& app)
{
    QStringList hosts;
    if (app.urlHost && !app.urlHost->isEmpty()) {
        hosts.append(*app.urlHost);
    }
    return TaskLease(QStringLiteral("browser"), {app.leaseKey()}, hosts, std::nullopt);
}

std::optional<Refusal> judge(ComputerAction action, std::vector<PointContext> targets,
    const std::optional<ElementProbe>& focused, const AppContext& app, bool secureEventInput)
{
    GuardInput input{GuardedAction{GuardedAction::Computer{std::move(action)}}};
    input.frontmost = app;
    input.targets = std::move(targets);
    input.focused = focused;
    input.secureEventInput = secureEventInput;
    input.lease = leaseFor(app);
    const GuardDecision decision = sharedGuard().evaluate(input);
    switch (decision.verdict) {
    case GuardVerdict::allow:
        return std::nullopt;
    case GuardVerdict::ask:
        return cannotAsk();
    case GuardVerdict::block:
        break;
    }
    return Refusal{modelMessage(decision.reason)};
}

bool startsWithLineBreak(char16_t unit)
{
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

} // namespace

std::optional<Refusal> press(const QString& label, const std::optional<QString>& role, const AppContext& app)
{
    ElementProbe element;
    element.role = role;
    element.label = label;
    ComputerAction::Click click{ClickKind::left, PixelPoint{0, 0}, {}};
    return judge({click}, {PointContext{app, element, std::nullopt, std::nullopt}}, std::nullopt, app, false);
}

std::optional<Refusal> type(
    const QString& text, const std::optional<ElementProbe>& focused, const AppContext& app, bool secureEventInput)
{
    const bool lineBreak
        = std::any_of(text.begin(), text.end(), [](QChar c) { return startsWithLineBreak(c.unicode()); });
    if (lineBreak && !isSearch(focused)) {
        return pressesFocus();
    }
    return judge({ComputerAction::Type{text}}, {}, focused, app, secureEventInput);
}

std::optional<Refusal> key(
    const QString& key, const std::optional<ElementProbe>& focused, const AppContext& app, bool secureEventInput)
{
    const auto chord = KeyChord::parse(key);
    if (chord && chord->activatesFocusedControl() && !isSearch(focused)) {
        return pressesFocus();
    }
    return judge({ComputerAction::Key{key, 1}}, {}, focused, app, secureEventInput);
}

bool isSearch(const std::optional<ElementProbe>& element)
{
    return ActionGuard::isSearchField(element);
}

} // namespace nemi::LegacyBrowserGuard
