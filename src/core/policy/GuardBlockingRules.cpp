// The rules that block a step outright: no approval lets it through and no
// tier from the service softens it.
#include "core/policy/AppRules.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/GuardEvaluation.h"
#include "core/policy/HostRules.h"
#include "core/text/UnicodeProperties.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <string_view>

namespace nemi {

namespace {

constexpr std::u16string_view ownBundlePrefix = u"com.nemi.";

constexpr qsizetype devToolsLabelLength = 200;
// A typed text is searched for a link scheme on its beginning, once the white
// space and invisible characters a browser trims in front are skipped.
constexpr qsizetype typedSchemeLength = 60;

// Apps whose items start other apps: an item there is judged by its label.
constexpr std::array<std::u16string_view, 3> launcherOwners
    = {u"com.apple.dock", u"com.apple.spotlight", u"com.apple.launchpad.launcher"};

// Schemes that run code or reach the browser's own pages when typed into its
// address bar.
constexpr std::array<std::u16string_view, 8> browserOnlySchemes = {u"file:", u"javascript:", u"data:", u"vbscript:",
    u"view-source:", u"chrome:", u"about:config", u"x-apple.systempreferences:"};

// Links to other apps that may be opened: they are asked about later.
constexpr std::array<std::u16string_view, 5> openableSchemes = {u"mailto", u"tel", u"sms", u"facetime", u"facetime-audio"};

template <std::size_t N>
bool amongTerms(QStringView text, const std::array<std::u16string_view, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](std::u16string_view entry) {
        return text == QStringView(entry.data(), static_cast<qsizetype>(entry.size()));
    });
}

bool isOwnBundle(const std::optional<QString>& bundleID, const GuardConfig& config)
{
    if (!bundleID) {
        return false;
    }
    const QString lower = bundleID->toLower();
    return lower.startsWith(QStringView(ownBundlePrefix.data(), static_cast<qsizetype>(ownBundlePrefix.size())))
        || config.ownBundleIDs().contains(lower);
}

std::optional<GuardReason> blockedReason(std::optional<AppKind> kind)
{
    if (!kind || !isBlocked(*kind)) {
        return std::nullopt;
    }
    switch (*kind) {
    case AppKind::passwordManager:
        return GuardReason::passwordManager;
    case AppKind::terminal:
        return GuardReason::terminal;
    case AppKind::codeRunner:
        return GuardReason::codeRunner;
    case AppKind::systemSettings:
        return GuardReason::systemSettings;
    default:
        return GuardReason::authPrompt;
    }
}

// Submitting, confirming and spending: what a checkout page must not see pressed.
bool isPurchaseLike(CommitClass commitClass)
{
    return commitClass == CommitClass::submit || commitClass == CommitClass::confirm || isPurchase(commitClass);
}

bool namesPurchaseLike(const std::vector<CommitClass>& classes)
{
    return std::any_of(classes.begin(), classes.end(), isPurchaseLike);
}

bool isTextInputRole(const std::optional<QString>& role)
{
    return ElementProbe{role}.isTextInput();
}

bool isControlText(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
}

} // namespace

std::optional<GuardDecision> ActionGuard::Evaluation::blocked() const
{
    if (m_chordIsInvalid) {
        return block(GuardReason::invalidKey, std::nullopt, ToolOutcome::invalidArgs);
    }
    if (const auto* url = std::get_if<GuardedAction::OpenURL>(&m_input.action.value)) {
        return blockedURL(url->url);
    }
    if (const auto* app = std::get_if<GuardedAction::OpenApp>(&m_input.action.value)) {
        return blockedApp(app->name, m_input.resolvedBundleID ? m_input.resolvedBundleID : app->bundleID);
    }
    if (isObservation()) {
        return std::nullopt;
    }
    if (!m_input.frontmost) {
        const bool ownerless = std::any_of(
            m_contexts.begin(), m_contexts.end(), [](const PointContext& context) { return !context.owner; });
        if (isKeyboardStep() || ownerless) {
            return block(GuardReason::frontmostUnknown, std::nullopt, ToolOutcome::focusLost);
        }
    }
    for (const AppContext& app : involvedApps()) {
        if ((m_config.ownPID() && app.pid == m_config.ownPID()) || isOwnBundle(app.bundleID, m_config)) {
            return block(GuardReason::ownUI);
        }
        if (const auto reason = blockedReason(AppRules::kind(app.bundleID))) {
            return block(*reason);
        }
    }
    // The desktop names a window's owner: our name in another app's window
    // is that app's text. The words count only where no owner was read (an
    // owner that is ours was refused above).
    const bool showsOwnUI = std::any_of(m_contexts.begin(), m_contexts.end(),
        [](const PointContext& context) { return !context.owner && PointSignals(context).ownUI; });
    if (showsOwnUI) {
        return block(GuardReason::ownUI);
    }
    if (pressesAtPoints()) {
        if (auto decision = pointBlock()) {
            return decision;
        }
        if (auto decision = launcherBlock()) {
            return decision;
        }
    }
    if (isKeyboardStep()) {
        if (auto decision = focusBlock()) {
            return decision;
        }
        if (auto decision = keyboardBlock()) {
            return decision;
        }
    }
    if (pressesAtPoints() || isKeyboardStep()) {
        const std::optional<QString> checkoutHost = isKeyboardStep() ? keyboardHost() : host(0);
        if (checkoutHost && HostRules::isCheckout(*checkoutHost)) {
            return block(GuardReason::checkoutHost, checkoutHost);
        }
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::pointBlock() const
{
    for (const PointContext& context : m_contexts) {
        const PointSignals signals(context);
        if (context.element && context.element->isSecureField()) {
            return block(GuardReason::secureField, signals.subject);
        }
        if (signals.credential) {
            return block(GuardReason::credentialField, signals.subject);
        }
        if (signals.paymentField) {
            return block(GuardReason::paymentField, signals.subject);
        }
        if (signals.permissionText && signals.privileged) {
            return block(GuardReason::privilegedPrompt);
        }
        if (namesPurchaseLike(signals.commit) && (signals.checkoutText || signals.amount)) {
            return block(GuardReason::checkoutPurchase, signals.subject);
        }
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::launcherBlock() const
{
    for (const PointContext& context : m_contexts) {
        const std::optional<AppContext> app = ownerAt(context);
        const bool dockItem = context.element && context.element->role == QStringLiteral("AXDockItem");
        const bool launcherApp = app && app->bundleID && amongTerms(app->bundleID->toLower(), launcherOwners);
        if (!dockItem && !launcherApp) {
            continue;
        }
        for (const std::optional<QString>& text :
            {context.element ? context.element->label : std::nullopt, context.ocrText}) {
            if (!text) {
                continue;
            }
            if (const auto reason = blockedReason(AppRules::kindOfName(*text))) {
                return block(*reason, clean(text));
            }
        }
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::focusBlock() const
{
    if (m_chord && m_chord->isFocusNavigationOnly()) {
        return std::nullopt;
    }
    if ((m_input.focused && m_input.focused->isSecureField()) || secureInputUnexplained()) {
        return block(GuardReason::secureField, std::nullopt, ToolOutcome::secureField);
    }
    const PointSignals signals = focusedSignals();
    if (signals.credential) {
        return block(GuardReason::credentialField, signals.subject);
    }
    if (signals.paymentField) {
        return block(GuardReason::paymentField, signals.subject);
    }
    return std::nullopt;
}

PointSignals ActionGuard::Evaluation::focusedSignals() const
{
    return PointSignals(PointContext{std::nullopt, m_input.focused, std::nullopt, std::nullopt});
}

std::optional<GuardDecision> ActionGuard::Evaluation::blockedURL(const QString& url) const
{
    const std::optional<ParsedURL> parsed = HostRules::parse(url);
    if (!parsed) {
        return block(GuardReason::blockedScheme, std::nullopt, ToolOutcome::invalidArgs);
    }
    if (parsed->isWeb()) {
        return parsed->host ? std::nullopt
                            : std::optional(block(GuardReason::blockedScheme, std::nullopt, ToolOutcome::invalidArgs));
    }
    if (amongTerms(parsed->scheme, openableSchemes)) {
        return std::nullopt;
    }
    return block(GuardReason::blockedScheme);
}

std::optional<GuardDecision> ActionGuard::Evaluation::blockedApp(
    const std::optional<QString>& name, const std::optional<QString>& bundleID) const
{
    if (isOwnBundle(bundleID, m_config) || (name && ContextVocabulary::ownUI().matches(FoldedText(*name)))) {
        return block(GuardReason::ownUI);
    }
    std::optional<AppKind> kind = AppRules::kind(bundleID);
    if (!kind) {
        kind = AppRules::kindOfName(name);
    }
    if (const auto reason = blockedReason(kind)) {
        return block(*reason, clean(bundleID ? bundleID : name));
    }
    return std::nullopt;
}

bool ActionGuard::Evaluation::secureInputUnexplained() const
{
    if (!m_input.secureEventInput) {
        return false;
    }
    const std::optional<ElementProbe>& focused = m_input.focused;
    if (!focused) {
        return true;
    }
    const bool fieldSubrole = focused->subrole == QStringLiteral("AXSearchField")
        || focused->subrole == QStringLiteral("AXSecureTextField");
    if (!fieldSubrole && !isTextInputRole(focused->role)) {
        return true;
    }
    if (focused->isSecureField() || !focused->label) {
        return true;
    }
    return FoldedText(unicodeScalarPrefix(*focused->label, PointSignals::labelLength)).isBlank();
}

std::optional<GuardDecision> ActionGuard::Evaluation::keyboardBlock() const
{
    if (kindOf(m_input.frontmost) == AppKind::browser) {
        if (auto decision = browserKeyBlock()) {
            return decision;
        }
    }
    const auto* typeStep = m_input.action.computerStep<ComputerAction::Type>();
    if (typeStep && !TypedTextClassifier::usesPastePath(typeStep->text)) {
        if (isControlText(typeStep->text)) {
            return block(GuardReason::controlText, std::nullopt, ToolOutcome::invalidArgs);
        }
        const bool textArea = m_input.focused && m_input.focused->role == QStringLiteral("AXTextArea");
        if (newlineCount() >= 2 && !textArea) {
            return block(GuardReason::repeatedKey, std::nullopt, ToolOutcome::invalidArgs);
        }
    }
    const auto* key = m_input.action.computerStep<ComputerAction::Key>();
    if (key && key->times >= 2 && m_chord
        && (m_chord->activatesFocusedControl() || m_chord->isSubmitShortcut() || m_chord->opensSelection()
            || m_chord->danger() || m_chord->pastesClipboard())) {
        return block(GuardReason::repeatedKey, std::nullopt, ToolOutcome::invalidArgs);
    }
    if (m_typed && m_typed->kind == TypedTextClass::secretLike) {
        return block(GuardReason::secretText);
    }
    if (const std::optional<QString> piece = m_input.action.typedPiece(); piece && m_input.lease) {
        if (TypedTextClassifier::classify(m_input.lease->contiguous(*piece) + *piece) == TypedTextClass::secretLike) {
            return block(GuardReason::secretText);
        }
    }
    if (m_chord && m_chord->pastesClipboard() && m_input.clipboard
        && (m_input.clipboard->kind == TypedTextClass::secretLike || m_input.clipboard->isConcealed)) {
        return block(GuardReason::secretText);
    }
    if (auto decision = typedSchemeBlock()) {
        return decision;
    }
    return activatesByKeys() ? checkoutKeyBlock() : std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::browserKeyBlock() const
{
    if (m_chord && m_chord->opensDeveloperTools()) {
        return block(GuardReason::devTools);
    }
    const std::optional<QString>& label = m_input.focused ? m_input.focused->label : std::nullopt;
    if (label
        && ContextVocabulary::devToolsField().matches(FoldedText(unicodeScalarPrefix(*label, devToolsLabelLength)))) {
        return block(GuardReason::devTools);
    }
    if (keyboardHost() == QStringLiteral("devtools")) {
        return block(GuardReason::devTools);
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::typedSchemeBlock() const
{
    if (!m_typed || kindOf(m_input.frontmost) != AppKind::browser) {
        return std::nullopt;
    }
    // A browser trims white space, controls and invisible characters in front
    // of what is typed into its address bar, however many there are.
    const std::u32string scalars = unicodeScalars(m_typed->text);
    const auto start = std::find_if(scalars.begin(), scalars.end(), [](char32_t scalar) {
        return !QChar::isSpace(scalar) && QChar::category(scalar) != QChar::Other_Control
            && !isDefaultIgnorable(scalar);
    });
    const std::size_t offset = static_cast<std::size_t>(start - scalars.begin());
    const std::u32string_view rest = std::u32string_view(scalars).substr(offset, typedSchemeLength);
    QString folded = FoldedText(fromUnicodeScalars(rest)).text();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    const bool scheme = std::any_of(browserOnlySchemes.begin(), browserOnlySchemes.end(), [&](std::u16string_view s) {
        return folded.startsWith(QStringView(s.data(), static_cast<qsizetype>(s.size())));
    });
    return scheme ? std::optional(block(GuardReason::blockedScheme)) : std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::checkoutKeyBlock() const
{
    const PointSignals signals = focusedSignals();
    if (namesPurchaseLike(signals.commit)
        && (signals.amount || signals.checkoutText || page().amount || page().checkoutText)) {
        return block(GuardReason::checkoutPurchase, signals.subject);
    }
    if (!pressesReturn() || kindOf(m_input.frontmost) != AppKind::browser || !namesPurchaseLike(page().commit)
        || !(page().amount || page().checkoutText)) {
        return std::nullopt;
    }
    if (focusIsSearch() && !page().checkoutText) {
        return std::nullopt;
    }
    return block(GuardReason::checkoutPurchase);
}

} // namespace nemi
