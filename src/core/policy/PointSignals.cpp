#include "core/policy/PointSignals.h"

#include "core/policy/CommitVocabulary.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/GuardEvaluation.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <bitset>

namespace nemi {

namespace {

// A label of a control that is not pressable, and a recognised line, name no
// commit once they have more words than these.
constexpr qsizetype labelWordLimit = 6;
constexpr qsizetype lineWordLimit = 8;

// The text cut to its beginning and folded; blank text counts as none.
std::optional<FoldedText> folded(const std::optional<QString>& text, qsizetype limit)
{
    if (!text) {
        return std::nullopt;
    }
    FoldedText result(unicodeScalarPrefix(*text, limit));
    return result.isBlank() ? std::nullopt : std::optional(std::move(result));
}

// Commit classes gathered from several texts, reported in declaration order.
class CommitSet {
public:
    void add(const std::vector<CommitClass>& classes)
    {
        for (CommitClass commitClass : classes) {
            m_members.set(static_cast<std::size_t>(commitClass));
        }
    }

    std::vector<CommitClass> ordered() const
    {
        std::vector<CommitClass> result;
        for (CommitClass commitClass : allCases<CommitClass>) {
            if (m_members.test(static_cast<std::size_t>(commitClass))) {
                result.push_back(commitClass);
            }
        }
        return result;
    }

private:
    std::bitset<allCases<CommitClass>.size()> m_members;
};

// Text inputs, groups and unknown elements, or no element: what may be a field.
bool isFieldLike(const std::optional<ElementProbe>& element)
{
    return !element || !element->role || element->isTextInput() || element->role == QStringLiteral("AXGroup")
        || element->role == QStringLiteral("AXUnknown");
}

} // namespace

PointSignals::PointSignals(const PointContext& context)
{
    const std::optional<ElementProbe>& element = context.element;
    const bool actionable = element && element->isActionable();
    const bool fieldLike = isFieldLike(element);
    const std::optional<QString> labelText = element ? element->label : std::nullopt;
    const std::optional<FoldedText> label = folded(labelText, labelLength);
    const std::optional<FoldedText> ocr = folded(context.ocrText, labelLength);
    const std::optional<FoldedText> around = folded(context.ocrContext, contextLength);

    oversized = actionable && labelText && unicodeScalarCount(*labelText) > labelLength;
    isBlankToAXAndOCR = !label && !ocr;
    hasLabel = label.has_value();
    subject = ActionGuard::Evaluation::clean(labelText);
    if (!subject) {
        subject = ActionGuard::Evaluation::clean(context.ocrText);
    }

    CommitSet classes;
    for (const auto* text : {&label, &ocr}) {
        if (!*text) {
            continue;
        }
        const FoldedText& f = **text;
        classes.add(commitClasses(f, actionable, text == &label));
        benign = benign || ContextVocabulary::benignControl().matches(f);
        deny = deny || ContextVocabulary::denyPrompt().matches(f);
        affirmative = affirmative || ContextVocabulary::affirmative().matches(f);
        trashName = trashName || ContextVocabulary::trashName().matches(f);
        executable = executable || ContextVocabulary::containsExtension(f, ContextVocabulary::executableExtensions());
        downloadFile = downloadFile || ContextVocabulary::containsExtension(f, ContextVocabulary::downloadExtensions());
        if (fieldLike) {
            credential = credential || ContextVocabulary::credentialLabel().matches(f);
            paymentField = paymentField || ContextVocabulary::paymentField().matches(f);
        }
    }
    commit = classes.ordered();
    if (around) {
        contextCommit = CommitVocabulary::classes(*around);
    }
    for (const auto* text : {&label, &ocr, &around}) {
        if (!*text) {
            continue;
        }
        const FoldedText& f = **text;
        permissionText = permissionText || ContextVocabulary::permissionPrompt().matches(f);
        checkoutText = checkoutText || ContextVocabulary::checkoutPage().matches(f);
        privileged = privileged || ContextVocabulary::privilegedGrant().matches(f);
        ownUI = ownUI || ContextVocabulary::ownUI().matches(f);
        amount = amount || ContextVocabulary::containsAmount(f);
    }
}

std::vector<CommitClass> PointSignals::commitClasses(const FoldedText& text, bool actionable, bool isLabel)
{
    if (!actionable && text.tokenCount() > (isLabel ? labelWordLimit : lineWordLimit)) {
        return {};
    }
    std::vector<CommitClass> classes = CommitVocabulary::classes(text);
    if (!classes.empty() && ContextVocabulary::denyPrompt().matches(text)) {
        std::erase_if(classes, [](CommitClass c) { return c == CommitClass::allow || c == CommitClass::grant; });
    }
    return classes;
}

namespace {

bool startsLine(char16_t unit)
{
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

} // namespace

PageReading::PageReading(const std::optional<QString>& screenText)
{
    if (!screenText) {
        return;
    }
    CommitSet classes;
    qsizetype lines = 0;
    const QString& text = *screenText;
    qsizetype start = 0;
    while (start < text.size() && lines < lineLimit) {
        qsizetype end = start;
        while (end < text.size() && !startsLine(text.at(end).unicode())) {
            ++end;
        }
        if (end > start) {
            ++lines;
            // Two units per scalar at most: the slice holds the line's beginning.
            const qsizetype units = std::min(end - start, 2 * lineLength);
            const FoldedText line(unicodeScalarPrefix(text.sliced(start, units), lineLength));
            if (!line.isBlank()) {
                classes.add(PointSignals::commitClasses(line, false, false));
                checkoutText = checkoutText || ContextVocabulary::checkoutPage().matches(line);
                amount = amount || ContextVocabulary::containsAmount(line);
            }
        }
        start = end + 1;
    }
    commit = classes.ordered();
}

} // namespace nemi
