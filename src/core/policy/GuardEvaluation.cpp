#include "core/policy/GuardEvaluation.h"

#include "core/policy/AppRules.h"
#include "core/policy/HostRules.h"
#include "core/text/UnicodeProperties.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <algorithm>

namespace nemi {

namespace {

// Subjects are short enough for one line of an approval card.
constexpr qsizetype subjectLength = 60;


std::optional<QString> nonEmptyNormalized(const std::optional<QString>& host)
{
    if (!host || host->isEmpty()) {
        return std::nullopt;
    }
    QString normalized = HostRules::normalize(*host);
    return normalized.isEmpty() ? std::nullopt : std::optional(std::move(normalized));
}

bool hasPageHost(const std::optional<QString>& host)
{
    return host && !host->isEmpty();
}

} // namespace

ActionGuard::Evaluation::Evaluation(const GuardInput& input, const GuardConfig& config)
    : m_input(input)
    , m_config(config)
{
    const std::vector<PointTarget> targets = input.action.targets();
    m_contexts.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        m_contexts.push_back(i < input.targets.size() ? input.targets[i] : PointContext{});
    }
    const auto* key = input.action.computerStep<ComputerAction::Key>();
    const auto* hold = input.action.computerStep<ComputerAction::HoldKey>();
    if (key || hold) {
        auto parsed = KeyChord::parse(key ? key->chord : hold->chord);
        m_chordIsInvalid = !parsed;
        if (parsed) {
            m_chord = std::move(*parsed);
        }
    }
    if (std::optional<QString> text = input.action.typedText()) {
        const TypedTextClass kind = TypedTextClassifier::classify(*text);
        m_typed = Typed{std::move(*text), kind};
    }
    if (input.goal) {
        m_goalHosts = HostRules::namedHosts(*input.goal);
    }
}

const PageReading& ActionGuard::Evaluation::page() const
{
    if (!m_page) {
        m_page.emplace(m_input.screenText);
    }
    return *m_page;
}

GuardDecision ActionGuard::Evaluation::decide() const
{
    if (auto decision = blocked()) {
        return *decision;
    }
    if (auto decision = leaseAsk()) {
        return *decision;
    }
    if (isObservation()) {
        return {GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::observation};
    }
    if (auto decision = commitAsk()) {
        return *decision;
    }
    return {GuardVerdict::allow, RiskTier::t1, GuardScope::none(), GuardReason::navigation};
}

GuardDecision ActionGuard::Evaluation::block(
    GuardReason reason, std::optional<QString> subject, ToolOutcome refusal)
{
    return {GuardVerdict::block, RiskTier::t3, GuardScope::none(), reason, std::nullopt, std::move(subject), refusal};
}

GuardDecision ActionGuard::Evaluation::question(
    GuardReason reason, std::optional<QString> subject, std::optional<CommitClass> commitClass, GuardScope scope)
{
    return {GuardVerdict::ask, RiskTier::t2, std::move(scope), reason, commitClass, std::move(subject)};
}

std::optional<AppKind> ActionGuard::Evaluation::kindOf(const std::optional<AppContext>& app)
{
    return AppRules::kind(app ? app->bundleID : std::nullopt);
}

std::optional<QString> ActionGuard::Evaluation::clean(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    std::u32string kept;
    for (char32_t scalar : unicodeScalars(*text)) {
        if (isDefaultIgnorable(scalar)) {
            continue;
        }
        const auto category = QChar::category(scalar);
        const bool breaks = category == QChar::Separator_Line || category == QChar::Separator_Paragraph
            || category == QChar::Other_Control;
        kept.push_back(breaks || QChar::isSpace(scalar) ? U' ' : scalar);
    }
    std::u32string joined;
    for (char32_t scalar : kept) {
        if (scalar == U' ' && (joined.empty() || joined.back() == U' ')) {
            continue;
        }
        joined.push_back(scalar);
    }
    if (!joined.empty() && joined.back() == U' ') {
        joined.pop_back();
    }
    if (joined.empty()) {
        return std::nullopt;
    }
    joined.resize(std::min<std::size_t>(joined.size(), subjectLength));
    return fromUnicodeScalars(joined);
}

bool ActionGuard::Evaluation::isObservation() const
{
    return m_input.action.isObservation();
}

bool ActionGuard::Evaluation::isPointerStep() const
{
    return m_input.action.computerStep<ComputerAction::MouseMove>() || m_input.action.computerStep<ComputerAction::Scroll>()
        || pressesAtPoints();
}

bool ActionGuard::Evaluation::pressesAtPoints() const
{
    return m_input.action.computerStep<ComputerAction::Click>() || m_input.action.computerStep<ComputerAction::Drag>()
        || m_input.action.computerStep<ComputerAction::MouseDown>() || m_input.action.computerStep<ComputerAction::MouseUp>();
}

bool ActionGuard::Evaluation::isKeyboardStep() const
{
    return m_input.action.needsFocusedElement();
}

int ActionGuard::Evaluation::newlineCount() const
{
    const auto* type = m_input.action.computerStep<ComputerAction::Type>();
    if (!type) {
        return 0;
    }
    int count = 0;
    const QString& text = type->text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            ++count;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
        } else if (c == QLatin1Char('\n')) {
            ++count;
        }
    }
    return count;
}

bool ActionGuard::Evaluation::pressesReturn() const
{
    return (m_chord && m_chord->isPlainReturn()) || newlineCount() > 0;
}

bool ActionGuard::Evaluation::activatesByKeys() const
{
    if (m_chord && m_chord->activatesFocusedControl()) {
        return true;
    }
    if (newlineCount() > 0) {
        return true;
    }
    const auto* type = m_input.action.computerStep<ComputerAction::Type>();
    if (!type || TypedTextClassifier::usesPastePath(type->text) || !type->text.contains(QLatin1Char(' '))) {
        return false;
    }
    return !m_input.focused || !m_input.focused->isTextInput();
}

std::optional<QString> ActionGuard::Evaluation::keyboardHost() const
{
    if (m_input.focused && m_input.focused->urlHost) {
        return nonEmptyNormalized(m_input.focused->urlHost);
    }
    return m_input.frontmost ? nonEmptyNormalized(m_input.frontmost->urlHost) : std::nullopt;
}

bool ActionGuard::Evaluation::messagingContext() const
{
    const auto kind = kindOf(m_input.frontmost);
    if (kind == AppKind::messaging) {
        return true;
    }
    if (kind != AppKind::browser) {
        return false;
    }
    const std::optional<QString> host = keyboardHost();
    return host && HostRules::isMessaging(*host);
}

bool ActionGuard::Evaluation::focusIsSearch() const
{
    return ActionGuard::isSearchField(m_input.focused);
}

std::vector<AppContext> ActionGuard::Evaluation::involvedApps() const
{
    std::vector<AppContext> apps;
    if (isPointerStep()) {
        for (const PointContext& context : m_contexts) {
            if (std::optional<AppContext> app = ownerAt(context)) {
                apps.push_back(std::move(*app));
            }
        }
    } else if (isKeyboardStep()) {
        if (m_input.frontmost) {
            apps.push_back(*m_input.frontmost);
        }
        if (m_input.focusedOwner) {
            const QString key = m_input.focusedOwner->leaseKey();
            const bool listed
                = std::any_of(apps.begin(), apps.end(), [&](const AppContext& app) { return app.leaseKey() == key; });
            if (!listed) {
                apps.push_back(*m_input.focusedOwner);
            }
        }
    }
    return apps;
}

std::optional<QString> ActionGuard::Evaluation::host(std::size_t index) const
{
    const PointContext& context = m_contexts.at(index);
    if (context.element && hasPageHost(context.element->urlHost)) {
        return nonEmptyNormalized(context.element->urlHost);
    }
    if (context.owner) {
        if (m_input.frontmost && context.owner->leaseKey() != m_input.frontmost->leaseKey()) {
            return nonEmptyNormalized(context.owner->urlHost);
        }
        if (hasPageHost(context.owner->urlHost)) {
            return nonEmptyNormalized(context.owner->urlHost);
        }
    }
    return m_input.frontmost ? nonEmptyNormalized(m_input.frontmost->urlHost) : std::nullopt;
}

std::optional<AppContext> ActionGuard::Evaluation::ownerAt(const PointContext& context) const
{
    return context.owner ? context.owner : m_input.frontmost;
}

bool ActionGuard::Evaluation::isOriginOrGoalHost(const QString& host) const
{
    const std::optional<TaskLease>& lease = m_input.lease;
    return (lease && lease->isActive() && lease->originHosts().contains(HostRules::normalize(host)))
        || m_goalHosts.contains(host);
}

} // namespace nemi
