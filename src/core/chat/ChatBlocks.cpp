#include "core/chat/ChatBlocks.h"

#include "core/text/TextEdges.h"

#include <QStringList>

namespace nemi {

namespace {

constexpr QStringView fence = u"```";
constexpr QStringView blankLine = u"\n\n";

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
    } else if (fenceOpen_) {
        code_.append(line.toString());
    } else {
        prose_.append(line.toString());
    }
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
    blocks_.emplace_back(ChatCodeBlock{language_, code_.join(u'\n')});
    code_.clear();
    language_.reset();
    fenceOpen_ = false;
}

void ChatBlockCutter::flushProse()
{
    const QString text = prose_.join(u'\n').trimmed();
    if (!text.isEmpty()) {
        blocks_.emplace_back(ChatTextBlock{text});
    }
    prose_.clear();
}

std::vector<ChatBlock> ChatBlockStream::blocks(const QString& text)
{
    if (text.size() < read_ || QStringView(text).first(read_) != QStringView(source_).first(read_)) {
        cutter_ = {};
        read_ = 0;
    }
    for (qsizetype end = text.indexOf(u'\n', read_); end >= 0; end = text.indexOf(u'\n', read_)) {
        cutter_.take(QStringView(text).sliced(read_, end - read_));
        read_ = end + 1;
    }
    source_ = text;
    ChatBlockCutter rest = cutter_;
    rest.take(QStringView(text).sliced(read_));
    return std::move(rest).finish();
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
