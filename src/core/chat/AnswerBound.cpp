#include "core/chat/AnswerBound.h"

#include "core/chat/ChatBlocks.h"

#include <algorithm>

namespace nemi {

namespace {

// Whether a code fence is open after these lines, read on from `open`:
// its fence lines, read as the blocks are, come in an odd number.
bool fenceOpenAfter(QStringView lines, bool open)
{
    for (const QStringView line : lines.tokenize(u'\n')) {
        if (ChatBlocks::isFence(line)) {
            open = !open;
        }
    }
    return open;
}

// The first `length` characters of the text, less half a surrogate pair.
QStringView boundedHead(QStringView text, qsizetype length)
{
    if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate()) {
        --length;
    }
    return text.first(std::max<qsizetype>(0, length));
}

QString closing(QStringView before, QStringView piece)
{
    // The whole lines before, the line that runs across the two, and the
    // piece's whole lines after it: read once, copied only for that line.
    const qsizetype lastBreak = before.lastIndexOf(u'\n');
    const qsizetype firstBreak = piece.indexOf(u'\n');
    bool open = fenceOpenAfter(before.first(lastBreak + 1), false);
    QString across = before.sliced(lastBreak + 1).toString();
    across.append(firstBreak < 0 ? piece : piece.first(firstBreak));
    open = fenceOpenAfter(across, open);
    if (firstBreak >= 0) {
        open = fenceOpenAfter(piece.sliced(firstBreak + 1), open);
    }
    return (open ? QStringLiteral("\n```") : QString()) + QStringLiteral("\n\n") + AnswerBound::cutSentence();
}

} // namespace

std::optional<AnswerBound::Kept> AnswerBound::take(
    const QString& kept, const std::optional<QString>& text, const std::optional<QString>& delta)
{
    if (cut_) {
        return std::nullopt;
    }
    if (text) {
        if (text->size() <= mostLength) {
            return Kept{text, std::nullopt};
        }
        cut_ = true;
        const QStringView head = boundedHead(*text, mostLength);
        return Kept{head.toString() + closing(QStringView(), head), std::nullopt, true};
    }
    if (!delta || kept.size() + delta->size() <= mostLength) {
        return Kept{std::nullopt, delta};
    }
    cut_ = true;
    const QStringView head = boundedHead(*delta, mostLength - kept.size());
    return Kept{std::nullopt, head.toString() + closing(kept, head), true};
}

} // namespace nemi
