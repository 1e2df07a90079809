// The commit questions of clicks and keys: a press on a Send, Pay, Delete or
// Allow button, Return in a chat or on a page that names such an action,
// dangerous chords, and the first press on a control nothing names.
#include "core/policy/AppRules.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/GuardEvaluation.h"
#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <array>

namespace nemi {

namespace {

// Typed text is searched for host names on its beginning.
constexpr qsizetype typedHostLength = 2000;

// What Return on a browser page asks about when the screen names it.
constexpr std::array pageAskClasses = {CommitClass::send, CommitClass::submit, CommitClass::confirm, CommitClass::pay,
    CommitClass::buy, CommitClass::order, CommitClass::purchase, CommitClass::checkout, CommitClass::subscribe,
    CommitClass::donate, CommitClass::book, CommitClass::transfer, CommitClass::delete_, CommitClass::remove,
    CommitClass::erase, CommitClass::post, CommitClass::publish};


GuardReason reasonFor(CommitClass commitClass)
{
    switch (commitClass) {
    case CommitClass::allow:
    case CommitClass::grant:
        return GuardReason::permissionPrompt;
    case CommitClass::download:
        return GuardReason::download;
    default:
        return GuardReason::commitVerb;
    }
}

GuardDecision commitQuestion(CommitClass commitClass, std::optional<QString> subject)
{
    return ActionGuard::Evaluation::question(reasonFor(commitClass), std::move(subject), commitClass);
}

// The present texts joined by a line feed; nothing when neither is.
std::optional<QString> joinedQuestions(const std::optional<QString>& first, const std::optional<QString>& second)
{
    if (first && second) {
        return *first + QLatin1Char('\n') + *second;
    }
    return first ? first : second;
}

bool isFieldForUnlabelledClick(const ElementProbe& element)
{
    return element.isTextInput() || element.subrole == QStringLiteral("AXSecureTextField");
}

} // namespace

std::optional<GuardDecision> ActionGuard::Evaluation::commitAsk() const
{
    if (const auto* url = std::get_if<GuardedAction::OpenURL>(&m_input.action.value)) {
        return commitAskForURL(url->url);
    }
    if (std::holds_alternative<GuardedAction::OpenApp>(m_input.action.value)) {
        return std::nullopt;
    }
    if (auto decision = keyAsk()) {
        return decision;
    }
    if (pressesAtPoints()) {
        if (auto decision = clickAsk()) {
            return decision;
        }
    }
    if (m_typed) {
        const QSet<QString> hosts = HostRules::namedHosts(unicodeScalarPrefix(m_typed->text, typedHostLength));
        if (auto decision = textAsk(*m_typed, hosts)) {
            return decision;
        }
    }
    if (m_chord && m_chord->pastesClipboard()) {
        const std::optional<ClipboardFacts>& clipboard = m_input.clipboard;
        return textAsk(Typed{QString(), clipboard ? clipboard->kind : TypedTextClass::long_},
            clipboard ? clipboard->namedHosts : QSet<QString>());
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::clickAsk() const
{
    const bool drag = m_input.action.computerStep<ComputerAction::Drag>() != nullptr;
    for (std::size_t index = 0; index < m_contexts.size(); ++index) {
        const PointContext& context = m_contexts[index];
        const PointSignals signals(context);
        if (drag && index + 1 == m_contexts.size() && signals.trashName) {
            return question(GuardReason::dragToTrash, signals.subject);
        }
        std::vector<CommitClass> commit = signals.commit;
        if (drag && index == 0 && signals.trashName) {
            // Dragging the Trash itself somewhere deletes nothing.
            std::erase(commit, CommitClass::delete_);
        }
        if (!commit.empty()) {
            return commitQuestion(commit.front(), signals.subject);
        }
        if (signals.oversized) {
            return question(GuardReason::commitVerb, signals.subject);
        }
        const std::optional<AppKind> ownerKind = kindOf(ownerAt(context));
        const bool inert = context.element && context.element->role && !context.element->isActionable();
        if ((ownerKind == AppKind::systemPrompt || signals.permissionText) && !inert && !signals.deny) {
            return question(GuardReason::permissionPrompt, signals.subject);
        }
        if (signals.executable) {
            return question(GuardReason::executableFile, signals.subject);
        }
        if (signals.downloadFile) {
            return question(GuardReason::download, signals.subject);
        }
        if (index > 0) {
            continue;
        }
        const std::optional<ElementProbe>& element = context.element;
        if (signals.affirmative
            && (!element || !element->role || element->sheet || ownerKind == AppKind::systemPrompt)) {
            const std::optional<QString> sheetText = element && element->sheet ? element->sheet->text : std::nullopt;
            if (auto decision = dialogAsk(
                    signals.subject, joinedQuestions(sheetText, context.ocrContext), GuardReason::commitVerb)) {
                return decision;
            }
        }
        if (auto decision = composeBackstop(signals, context, index)) {
            return decision;
        }
        if (auto decision = unlabelledClickAsk(signals, context)) {
            return decision;
        }
    }
    return drag ? dragAsk() : std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::unlabelledClickAsk(
    const PointSignals& signals, const PointContext& context) const
{
    if (!signals.isBlankToAXAndOCR || (context.element && isFieldForUnlabelledClick(*context.element))) {
        return std::nullopt;
    }
    const auto* click = m_input.action.computerStep<ComputerAction::Click>();
    const bool presses = (click && click->kind != ClickKind::right) || m_input.action.computerStep<ComputerAction::Drag>()
        || m_input.action.computerStep<ComputerAction::MouseDown>();
    if (!presses) {
        return std::nullopt;
    }
    const std::optional<AppContext> owner = ownerAt(context);
    const QString key = owner ? owner->leaseKey() : QStringLiteral("unknown");
    const std::optional<AppKind> kind = kindOf(owner);
    const std::optional<QString> pageHost = kind == AppKind::browser ? host(0) : std::nullopt;
    if (kind == AppKind::messaging || (pageHost && HostRules::isMessaging(*pageHost))
        || !signals.contextCommit.empty()) {
        // In a chat, or next to committing words, any blank spot may send.
        return question(GuardReason::firstUnlabelledClick, clean(key));
    }
    if (m_input.lease && m_input.lease->unlabelledApps().contains(key)) {
        return std::nullopt;
    }
    return question(GuardReason::firstUnlabelledClick, clean(key), std::nullopt, GuardScope::firstClick(key));
}

std::optional<GuardDecision> ActionGuard::Evaluation::composeBackstop(
    const PointSignals& signals, const PointContext& context, std::size_t index) const
{
    const std::optional<TaskLease>& lease = m_input.lease;
    const std::optional<ElementProbe>& element = context.element;
    if (!lease || lease->composing().isEmpty() || !element
        || (element->role != QStringLiteral("AXButton") && element->role != QStringLiteral("AXToolbarButton"))
        || !signals.hasLabel || signals.benign || signals.deny) {
        return std::nullopt;
    }
    std::optional<AppContext> app = ownerAt(context);
    if (!app) {
        return std::nullopt;
    }
    app->urlHost = host(index);
    const std::optional<QString> key = ActionGuard::composeKey(app);
    if (key && lease->composing().contains(*key)) {
        return question(GuardReason::messageSend, signals.subject);
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::keyAsk() const
{
    bool opens = false;
    if (m_chord) {
        if (m_chord->danger()) {
            return question(GuardReason::dangerousChord, m_chord->canonical());
        }
        if (m_chord->isSubmitShortcut()) {
            return question(GuardReason::submitShortcut, m_chord->canonical());
        }
        opens = m_chord->opensSelection();
    }
    const bool activates = activatesByKeys();
    const std::optional<ElementProbe>& focused = m_input.focused;
    if ((activates || opens) && focused && focused->label) {
        const FoldedText label(unicodeScalarPrefix(*focused->label, PointSignals::labelLength));
        if (ContextVocabulary::containsExtension(label, ContextVocabulary::executableExtensions())) {
            return question(GuardReason::executableFile, clean(focused->label));
        }
        if (ContextVocabulary::containsExtension(label, ContextVocabulary::downloadExtensions())) {
            return question(GuardReason::download, clean(focused->label));
        }
    }
    if (!activates) {
        return std::nullopt;
    }
    if (auto decision = focusedControlAsk()) {
        return decision;
    }
    return returnAsk();
}

std::optional<GuardDecision> ActionGuard::Evaluation::focusedControlAsk() const
{
    const std::optional<ElementProbe>& focused = m_input.focused;
    if (!focused) {
        return std::nullopt;
    }
    const std::optional<QString> defaultButton = focused->sheet ? focused->sheet->defaultButton : std::nullopt;
    if (defaultButton && pressesReturn()) {
        const FoldedText title(unicodeScalarPrefix(*defaultButton, PointSignals::labelLength));
        const std::vector<CommitClass> classes = PointSignals::commitClasses(title, true, true);
        if (!classes.empty()) {
            return question(GuardReason::defaultButton, clean(defaultButton), classes.front());
        }
        if (ContextVocabulary::affirmative().matches(title)) {
            if (auto decision = dialogAsk(defaultButton, joinedQuestions(focused->sheet->text, m_input.screenText),
                    GuardReason::defaultButton)) {
                return decision;
            }
        }
    }
    if ((!focused->role || focused->isActionable()) && focused->label) {
        const FoldedText label(unicodeScalarPrefix(*focused->label, PointSignals::labelLength));
        const std::vector<CommitClass> classes = PointSignals::commitClasses(label, true, true);
        if (!classes.empty()) {
            return commitQuestion(classes.front(), clean(focused->label));
        }
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::returnAsk() const
{
    if (!pressesReturn()) {
        return std::nullopt;
    }
    const std::optional<ElementProbe>& focused = m_input.focused;
    const bool intoText = !focused || focused->isTextInput();
    const std::optional<QString> frontID = m_input.frontmost ? m_input.frontmost->bundleID : std::nullopt;
    if (messagingContext() && intoText) {
        std::optional<QString> subject = clean(frontID);
        return question(GuardReason::messageSend, subject ? subject : keyboardHost());
    }
    if (kindOf(m_input.frontmost) != AppKind::browser) {
        return std::nullopt;
    }
    if (!focusIsSearch()) {
        for (CommitClass commitClass : page().commit) {
            if (std::find(pageAskClasses.begin(), pageAskClasses.end(), commitClass) != pageAskClasses.end()) {
                const bool sends = commitClass == CommitClass::send || commitClass == CommitClass::post;
                return question(sends ? GuardReason::messageSend : GuardReason::commitVerb, keyboardHost(), commitClass);
            }
        }
    }
    if (!keyboardHost() && !m_input.screenText && intoText) {
        return question(GuardReason::messageSend, clean(frontID));
    }
    return std::nullopt;
}

} // namespace nemi
