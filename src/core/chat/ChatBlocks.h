#pragma once

#include "core/chat/InlineMarkdown.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// A run of prose, trimmed and never empty.
struct ChatTextBlock {
    QString text;
    // It goes on from the block before, a section of the same prose: only
    // its start and the last section's end are trimmed.
    bool continues = false;

    bool operator==(const ChatTextBlock&) const = default;
};

// A fenced code block; the body keeps its lines as written.
struct ChatCodeBlock {
    // What follows the opening fence's backticks, or none.
    std::optional<QString> language;
    QString body;
    // It goes on from the block before, a section of the same code.
    bool continues = false;

    bool operator==(const ChatCodeBlock&) const = default;
};

using ChatBlock = std::variant<ChatTextBlock, ChatCodeBlock>;

// Reads a message line by line into prose and code blocks. Asked to, it
// cuts long blocks into sections: a block that holds `sectionLength`
// characters ends at its next line break, and a line longer than a section
// comes in pieces (`takePiece`), each ending a section, so that no block
// shown, styled or compared ever holds much more than a section.
class ChatBlockCutter {
public:
    static constexpr qsizetype sectionLength = 8 * 1024;

    explicit ChatBlockCutter(bool sections = false) : sections_(sections) {}

    void take(QStringView line);
    // The start of a line that goes on past it, which ends a section.
    void takePiece(QStringView piece);
    // The blocks ended so far.
    const std::vector<ChatBlock>& blocks() const { return blocks_; }
    // The blocks, the last one closed at the end of the text.
    std::vector<ChatBlock> finish() &&;
    // The blocks that the text's last line (what follows the lines taken)
    // and its end add to those ended so far, which it leaves as they are.
    std::vector<ChatBlock> endedBy(QStringView lastLine) const;

private:
    void add(QStringView line);
    void closeFence();
    void flushProse();
    void closeSection();

    bool sections_;
    std::vector<ChatBlock> blocks_;
    QStringList prose_;
    QStringList code_;
    std::optional<QString> language_;
    bool fenceOpen_ = false;
    // The open block goes on from a section before it.
    bool continues_ = false;
    qsizetype held_ = 0;
    // What comes next goes on in a line begun before.
    bool midLine_ = false;
    // The rest of a fence line that came in pieces, which says nothing.
    bool skippingLine_ = false;
};

// Cuts a message into blocks as it streams in, in sections (see
// ChatBlockCutter): each complete line and each complete section of a long
// line is read once, so a piece costs what it brings and the last block, not
// the whole message. The caller tells how much of the text is the text given
// last; from the first character that is not, it is read afresh.
class ChatBlockStream {
public:
    // The blocks of the text from the first that may have changed on: the
    // blocks before it are those given the time before.
    std::vector<ChatBlock> blocks(QStringView text, qsizetype unchanged);
    // How many blocks, from the first, are those given the time before.
    std::size_t unchangedBlocks() const { return unchanged_; }

private:
    ChatBlockCutter cutter_{true};
    // Where the first character not yet read is.
    qsizetype read_ = 0;
    std::size_t unchanged_ = 0;
};

// Styles prose as it streams in: the paragraphs before the last are styled
// once and kept, so a piece costs the last paragraph's styling. A text that
// does not go on from the last one is styled afresh.
class ProseStyler {
public:
    SpannedText style(const QString& text);

private:
    QString source_;
    // The styled paragraphs before the last, and where the last begins.
    SpannedText head_;
    qsizetype headLength_ = 0;
};

// How a message is cut into prose and code and how its prose is styled.
struct ChatBlocks {
    // Prose and ``` fenced code, in order. A fence line is any line whose first
    // non-blank characters are three backticks; a fence left open runs to the
    // end of the message.
    static std::vector<ChatBlock> parse(QStringView text);
    // Whether the line (no line break in it) is a fence line, read without a copy.
    static bool isFence(QStringView line);

    // The body of the message's code block of this index (counted from
    // nought among its code blocks, however many sections each is shown
    // in), exactly as written between its fences; none when it has fewer.
    // Reads the lines without copying them, so a copy of one block costs
    // a pass over the message and the block's own length.
    static std::optional<QString> codeBody(QStringView text, std::size_t index);

    // The text cut at blank lines ("\n\n"), each piece trimmed of line breaks
    // at its ends; never empty (a text of nothing but line breaks is kept whole).
    static std::vector<QString> paragraphs(QStringView text);

    // The prose with its inline markdown styled and every space and line
    // break kept. Like paragraphs in markdown, styling never reaches across
    // a blank line: each paragraph is styled on its own.
    static SpannedText attributed(QStringView text);
};

} // namespace nemi
