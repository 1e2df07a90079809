#include "core/chat/ChatBlocks.h"

#include "core/text/TextEdges.h"
#include "core/text/TextParts.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

constexpr QStringView fence = u"```";
constexpr QStringView blankLine = u"\n\n";
// A line with no space in this much is cut where it has come to.
constexpr qsizetype sectionLongest = ChatBlockCutter::sectionLength + ChatBlockCutter::sectionLength / 4;

QString withoutLeadingSpace(const QString& text)
{
    const auto first = std::ranges::find_if(text, [](QChar c) { return !c.isSpace(); });
    return text.sliced(first - text.begin());
}

QString withoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    return text.first(end);
}

// Appends styled text after what is there.
void append(SpannedText& styled, SpannedText piece)
{
    const qsizetype shift = styled.text.size();
    styled.text.append(piece.text);
    for (StyledSpan& span : piece.spans) {
        span.start += shift;
        styled.spans.push_back(std::move(span));
    }
}

} // namespace

void ChatBlockCutter::take(QStringView line)
{
    if (std::exchange(skippingLine_, false)) {
        return;
    }
    if (!std::exchange(midLine_, false)) {
        const QString bare = trimmedSpacesAndTabs(line);
        if (bare.startsWith(fence)) {
            if (fenceOpen_) {
                closeFence();
            } else {
                flushProse();
                const QString language = trimmedSpacesAndTabs(QStringView(bare).sliced(fence.size()));
                language_ = language.isEmpty() ? std::nullopt : std::optional(language);
                fenceOpen_ = true;
            }
            return;
        }
    }
    add(line);
    if (sections_ && held_ >= sectionLength) {
        closeSection();
    }
}

std::vector<ChatBlock> ChatBlockCutter::endedBy(QStringView lastLine) const
{
    // The open block's state alone: the blocks ended so far stay here.
    ChatBlockCutter rest(sections_);
    rest.prose_ = prose_;
    rest.code_ = code_;
    rest.language_ = language_;
    rest.fenceOpen_ = fenceOpen_;
    rest.continues_ = continues_;
    rest.held_ = held_;
    rest.midLine_ = midLine_;
    rest.skippingLine_ = skippingLine_;
    rest.take(lastLine);
    return std::move(rest).finish();
}

void ChatBlockCutter::takePiece(QStringView piece)
{
    if (skippingLine_) {
        return;
    }
    if (!midLine_ && ChatBlocks::isFence(piece)) {
        take(piece);
        skippingLine_ = true;
        return;
    }
    add(piece);
    closeSection();
    midLine_ = true;
}

void ChatBlockCutter::add(QStringView line)
{
    (fenceOpen_ ? code_ : prose_).append(line.toString());
    held_ += line.size() + 1;
}

std::vector<ChatBlock> ChatBlockCutter::finish() &&
{
    if (fenceOpen_) {
        closeFence();
    } else {
        flushProse();
    }
    return std::move(blocks_);
}

void ChatBlockCutter::closeFence()
{
    if (!continues_ || !code_.isEmpty()) {
        blocks_.emplace_back(ChatCodeBlock{language_, code_.join(u'\n'), continues_});
    }
    code_.clear();
    language_.reset();
    fenceOpen_ = false;
    continues_ = false;
    held_ = 0;
}

void ChatBlockCutter::flushProse()
{
    // Prose is trimmed at its ends, which a section's end is not.
    const QString joined = prose_.join(u'\n');
    const QString text = continues_ ? withoutTrailingSpace(joined) : joined.trimmed();
    if (!text.isEmpty()) {
        blocks_.emplace_back(ChatTextBlock{text, continues_});
    }
    prose_.clear();
    continues_ = false;
    held_ = 0;
}

void ChatBlockCutter::closeSection()
{
    if (fenceOpen_) {
        blocks_.emplace_back(ChatCodeBlock{language_, code_.join(u'\n'), continues_});
        code_.clear();
        continues_ = true;
    } else {
        const QString joined = prose_.join(u'\n');
        const QString text = continues_ ? joined : withoutLeadingSpace(joined);
        if (!text.isEmpty()) {
            blocks_.emplace_back(ChatTextBlock{text, continues_});
            continues_ = true;
        }
        prose_.clear();
    }
    held_ = 0;
}

std::vector<ChatBlock> ChatBlockStream::blocks(QStringView text, qsizetype unchanged)
{
    unchanged_ = cutter_.blocks().size();
    if (unchanged < read_) {
        cutter_ = ChatBlockCutter(true);
        read_ = 0;
        unchanged_ = 0;
    }
    for (;;) {
        const qsizetype lineEnd = text.indexOf(u'\n', read_);
        const QStringView line = text.sliced(read_, (lineEnd < 0 ? text.size() : lineEnd) - read_);
        // A line longer than a section comes in pieces, cut as parts of a
        // shown text are, at a space or where the run has gone on too long.
        if (const std::optional<TextPart> piece
            = nextCut(line, 0, line.size() + 1, ChatBlockCutter::sectionLength, sectionLongest)) {
            cutter_.takePiece(line.first(piece->end));
            read_ += piece->next;
            continue;
        }
        if (lineEnd < 0) {
            break;
        }
        cutter_.take(line);
        read_ = lineEnd + 1;
    }
    std::vector<ChatBlock> changed(cutter_.blocks().begin() + static_cast<std::ptrdiff_t>(unchanged_), cutter_.blocks().end());
    for (ChatBlock& block : cutter_.endedBy(text.sliced(read_))) {
        changed.push_back(std::move(block));
    }
    return changed;
}

SpannedText ProseStyler::style(const QString& text)
{
    if (text.size() < headLength_ || QStringView(text).first(headLength_) != QStringView(source_).first(headLength_)) {
        head_ = {};
        headLength_ = 0;
    }
    for (qsizetype blank = text.indexOf(blankLine, headLength_); blank >= 0;
         blank = text.indexOf(blankLine, headLength_)) {
        const qsizetype end = blank + blankLine.size();
        append(head_, InlineMarkdown::parse(QStringView(text).sliced(headLength_, end - headLength_)));
        headLength_ = end;
    }
    source_ = text;
    SpannedText styled = head_;
    append(styled, InlineMarkdown::parse(QStringView(text).sliced(headLength_)));
    return styled;
}

std::vector<ChatBlock> ChatBlocks::parse(QStringView text)
{
    ChatBlockCutter cutter;
    for (const QStringView line : text.split(u'\n')) {
        cutter.take(line);
    }
    return std::move(cutter).finish();
}

bool ChatBlocks::isFence(QStringView line)
{
    qsizetype first = 0;
    while (first < line.size() && (line[first] == u' ' || line[first] == u'\t')) {
        ++first;
    }
    return line.sliced(first).startsWith(fence);
}

std::optional<QString> ChatBlocks::codeBody(QStringView text, std::size_t index)
{
    std::size_t opened = 0;
    // Where the body of the block asked for begins, once its fence is read.
    std::optional<qsizetype> bodyStart;
    bool open = false;
    for (qsizetype lineStart = 0; lineStart <= text.size();) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        if (isFence(text.sliced(lineStart, lineEnd - lineStart))) {
            if (bodyStart) {
                return text.sliced(*bodyStart, std::max(*bodyStart, lineStart - 1) - *bodyStart).toString();
            }
            if (!open && opened++ == index) {
                bodyStart = std::min(lineEnd + 1, text.size());
            }
            open = !open;
        }
        lineStart = lineEnd + 1;
    }
    if (bodyStart) {
        return text.sliced(*bodyStart).toString();
    }
    return std::nullopt;
}

std::vector<QString> ChatBlocks::paragraphs(QStringView text)
{
    std::vector<QString> result;
    for (const QStringView piece : text.split(u"\n\n")) {
        QString paragraph = trimmedLineBreaks(piece);
        if (!paragraph.isEmpty()) {
            result.push_back(std::move(paragraph));
        }
    }
    if (result.empty()) {
        result.push_back(text.toString());
    }
    return result;
}

SpannedText ChatBlocks::attributed(QStringView text)
{
    return ProseStyler().style(text.toString());
}

} // namespace nemi
