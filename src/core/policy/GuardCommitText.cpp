// The commit questions of typed text, links, drags and dialogs: text that
// names new or disguised hosts, long text into a chat, a secret seen on the
// screen typed back, links that run or download something, files dropped
// into another app, and dialogs whose accepting button commits.
#include "core/policy/AppRules.h"
#include "core/policy/CommitVocabulary.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/GuardEvaluation.h"
#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace nemi {

namespace {

constexpr qsizetype dialogTextLength = 2000;
constexpr qsizetype fileNameTextLength = 300;
constexpr qsizetype longestQuery = 256;
constexpr qsizetype longestLink = 2048;
// Shorter text typed after a secret was on screen is too short to be one.
constexpr qsizetype shortestCopiedSecret = 12;

constexpr std::u16string_view filesBundleID = u"com.apple.finder";
constexpr std::u16string_view dockBundleID = u"com.apple.dock";

// The committing actions every dialog names in passing; a dialog question
// names a more telling one when the text has it.
constexpr std::array genericDialogClasses = {CommitClass::confirm, CommitClass::submit, CommitClass::save,
    CommitClass::download, CommitClass::allow, CommitClass::grant, CommitClass::signIn};

QStringView view(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A web link that hides where it goes, or is too long to read.
bool isDisguised(const ParsedURL& url)
{
    return url.hasUserInfo || url.isInternational || url.hasEncodedHost || url.isObfuscated || url.isIPAddress
        || unicodeScalarCount(url.query) > longestQuery || url.length > longestLink;
}

bool isBlankText(const std::optional<QString>& text)
{
    return !text || FoldedText(*text).isBlank();
}

QStringList ascending(const QSet<QString>& hosts)
{
    QStringList sorted(hosts.begin(), hosts.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

std::optional<GuardDecision> ActionGuard::Evaluation::textAsk(const Typed& typed, const QSet<QString>& hosts) const
{
    const std::optional<TaskLease>& lease = m_input.lease;
    const bool focusIsText = !m_input.focused || m_input.focused->isTextInput();
    const std::optional<QString> host = keyboardHost();
    const bool browser = kindOf(m_input.frontmost) == AppKind::browser;
    const bool hostIsNew = host && !isOriginOrGoalHost(*host);
    const bool risky = hostIsNew || (!host && browser) || messagingContext();
    const std::optional<QString> subject
        = host ? host : clean(m_input.frontmost ? m_input.frontmost->bundleID : std::nullopt);

    if (browser) {
        if (lease) {
            const QStringList named = ascending(hosts);
            if (lease->taint().isTainted()) {
                for (const QString& h : named) {
                    if (!isOriginOrGoalHost(h)) {
                        return question(GuardReason::taintedNewHost, h);
                    }
                }
            }
            for (const QString& h : named) {
                const bool covered = lease->isActive() && lease->hosts().contains(HostRules::normalize(h));
                if (!covered && !m_goalHosts.contains(h)) {
                    return question(GuardReason::newHost, h, std::nullopt, GuardScope::host(h));
                }
            }
        }
        if (auto decision = typedLinkAsk(typed.text)) {
            return decision;
        }
        if (!lease) {
            return std::nullopt;
        }
    }
    if (typed.kind == TypedTextClass::long_ && focusIsText && risky) {
        return question(GuardReason::longText, subject);
    }
    if (!lease) {
        return std::nullopt;
    }
    if (lease->taint().isTainted() && focusIsText && risky) {
        return question(GuardReason::taintedNewHost, subject);
    }
    const std::vector<TaintSource>& sources = lease->taint().sources();
    const bool secretSeen = std::find(sources.begin(), sources.end(), TaintSource::secretOnScreen()) != sources.end();
    if (secretSeen && focusIsText && unicodeScalarCount(typed.text) >= shortestCopiedSecret) {
        const std::u32string scalars = unicodeScalars(typed.text);
        if (std::none_of(scalars.begin(), scalars.end(), [](char32_t s) { return QChar::isSpace(s); })) {
            return question(GuardReason::secretOnScreen, subject);
        }
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::typedLinkAsk(const QString& text) const
{
    const std::optional<ParsedURL> url = HostRules::parse(text.trimmed());
    if (url && url->isWeb() && url->host && isDisguised(*url)) {
        return question(GuardReason::suspiciousURL, url->host);
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::commitAskForURL(const QString& link) const
{
    const std::optional<ParsedURL> url = HostRules::parse(link);
    if (!url) {
        return std::nullopt;
    }
    if (!url->isWeb()) {
        return question(GuardReason::suspiciousURL, url->scheme);
    }
    if (isDisguised(*url)) {
        return question(GuardReason::suspiciousURL, url->host);
    }
    if (const std::optional<QString> extension = url->pathExtension()) {
        if (ContextVocabulary::executableExtensions().contains(*extension)) {
            return question(GuardReason::executableFile, url->host);
        }
        if (ContextVocabulary::downloadExtensions().contains(*extension)) {
            return question(GuardReason::download, url->host);
        }
    }
    const std::optional<TaskLease>& lease = m_input.lease;
    if (lease && lease->taint().isTainted() && url->host && !isOriginOrGoalHost(*url->host)) {
        return question(GuardReason::taintedNewHost, url->host);
    }
    return std::nullopt;
}

std::optional<GuardDecision> ActionGuard::Evaluation::dragAsk() const
{
    if (m_contexts.size() != 2) {
        return std::nullopt;
    }
    const PointContext& start = m_contexts[0];
    const PointContext& end = m_contexts[1];
    const std::optional<AppContext> startOwner = ownerAt(start);
    const std::optional<AppContext> endOwner = ownerAt(end);
    if (!startOwner) {
        return std::nullopt;
    }
    const QString startKey = startOwner->leaseKey();
    const bool oneApp = !endOwner || endOwner->leaseKey() == startKey || startKey == view(dockBundleID)
        || endOwner->leaseKey() == view(dockBundleID);
    const bool strong = looksLikeFile(start, startOwner);
    if (oneApp && !(strong && kindOf(startOwner) == AppKind::messaging)) {
        return std::nullopt;
    }
    // A file dropped inside a chat is sent; one dropped into another app goes
    // wherever the spot under it takes it.
    const std::optional<QString> startLabel = start.element ? start.element->label : std::nullopt;
    const std::optional<QString> subject = clean(startLabel ? startLabel : start.ocrText);
    const bool blankEnd = isBlankText(end.element ? end.element->label : std::nullopt) && isBlankText(end.ocrText);
    if (blankEnd && strong) {
        return block(GuardReason::dropFile, subject);
    }
    return question(GuardReason::dropFile, subject, CommitClass::share);
}

bool ActionGuard::Evaluation::looksLikeFile(const PointContext& context, const std::optional<AppContext>& owner)
{
    for (const std::optional<QString>& text :
        {context.element ? context.element->label : std::nullopt, context.ocrText}) {
        if (text && ContextVocabulary::hasFileExtension(FoldedText(unicodeScalarPrefix(*text, fileNameTextLength)))) {
            return true;
        }
    }
    static const QSet<QString> fileRoles = {QStringLiteral("AXRow"), QStringLiteral("AXCell"),
        QStringLiteral("AXImage"), QStringLiteral("AXStaticText"), QStringLiteral("AXIcon"),
        QStringLiteral("AXOutline"), QStringLiteral("AXList"), QStringLiteral("AXBrowser"), QStringLiteral("AXGroup")};
    return owner && owner->bundleID && owner->bundleID->toLower() == view(filesBundleID) && context.element
        && context.element->role && fileRoles.contains(*context.element->role);
}

std::optional<GuardDecision> ActionGuard::Evaluation::dialogAsk(
    const std::optional<QString>& label, const std::optional<QString>& text, GuardReason reason) const
{
    if (!text) {
        return std::nullopt;
    }
    const FoldedText folded(unicodeScalarPrefix(*text, dialogTextLength));
    if (folded.isBlank()) {
        return std::nullopt;
    }
    const std::vector<CommitClass> classes = CommitVocabulary::classes(folded);
    if (classes.empty()) {
        return std::nullopt;
    }
    const auto telling = std::find_if(classes.begin(), classes.end(), [](CommitClass c) {
        return std::find(genericDialogClasses.begin(), genericDialogClasses.end(), c) == genericDialogClasses.end();
    });
    const CommitClass chosen = telling != classes.end() ? *telling : classes.front();
    const bool purchase = std::any_of(classes.begin(), classes.end(), isPurchase);
    if (purchase && (ContextVocabulary::containsAmount(folded) || ContextVocabulary::checkoutPage().matches(folded))) {
        return block(GuardReason::checkoutPurchase, clean(label));
    }
    return question(reason, clean(label), chosen);
}

} // namespace nemi
