#include "core/overlay/ActionCaption.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace nemi::ActionCaption {

namespace {

constexpr int longestWord = 32;
constexpr int digitRun = 6;

// Characters as a person sees them: one for a letter with its accents.
int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

QString cleanedCaption(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t scalar : text.toUcs4()) {
        switch (QChar::category(scalar)) {
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            out += QLatin1Char(' ');
            continue;
        case QChar::Other_Control:
            if (scalar == U'\t' || scalar == U'\n' || scalar == U'\r') {
                out += QLatin1Char(' ');
            }
            continue;
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            continue;
        default:
            out += QString::fromUcs4(&scalar, 1);
        }
    }
    return out;
}

} // namespace

bool isSensitive(const QString& word)
{
    const QString lower = word.toLower();
    if (lower.contains(QStringLiteral("://")) || lower.startsWith(QStringLiteral("www."))) {
        return true;
    }
    if (const qsizetype at = word.lastIndexOf(QLatin1Char('@')); at >= 0 && word.indexOf(QLatin1Char('.'), at) > at) {
        return true;
    }
    int run = 0;
    for (const QChar c : word) {
        run = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? run + 1 : 0;
        if (run >= digitRun) {
            return true;
        }
    }
    return characterCount(word) > longestWord;
}

std::optional<QString> sanitize(const std::optional<QString>& text, int longest)
{
    if (!text) {
        return std::nullopt;
    }
    QStringList words;
    for (const QString& word : cleanedCaption(*text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!isSensitive(word)) {
            words.append(word);
        }
    }
    if (words.isEmpty()) {
        return std::nullopt;
    }
    const QString joined = words.join(QLatin1Char(' '));
    if (characterCount(joined) <= longest) {
        return joined;
    }
    const int room = longest - 1;
    QString run;
    for (const QString& word : words) {
        const QString longer = run.isEmpty() ? word : run + QLatin1Char(' ') + word;
        if (characterCount(longer) > room) {
            break;
        }
        run = longer;
    }
    if (run.isEmpty()) {
        run = firstCharacters(joined, room);
    }
    return run + QChar(0x2026);
}

QString announcement(StrikeKind kind, const std::optional<QString>& label)
{
    if (auto caption = sanitize(label, maxLength)) {
        return *caption;
    }
    return kind == StrikeKind::doubleClick ? QStringLiteral("Double-clicking") : QStringLiteral("Clicking");
}

} // namespace nemi::ActionCaption
