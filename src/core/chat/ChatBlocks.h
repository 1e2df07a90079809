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

    bool operator==(const ChatTextBlock&) const = default;
};

// A fenced code block; the body keeps its lines as written.
struct ChatCodeBlock {
    // What follows the opening fence's backticks, or none.
    std::optional<QString> language;
    QString body;

    bool operator==(const ChatCodeBlock&) const = default;
};

using ChatBlock = std::variant<ChatTextBlock, ChatCodeBlock>;

// Reads a message line by line into prose and code blocks.
class ChatBlockCutter {
public:
    void take(QStringView line);
    // The blocks, the last one closed at the end of the text.
    std::vector<ChatBlock> finish() &&;

private:
    void closeFence();
    void flushProse();

    std::vector<ChatBlock> blocks_;
    QStringList prose_;
    QStringList code_;
    std::optional<QString> language_;
    bool fenceOpen_ = false;
};

// Cuts a message into blocks as it streams in: each complete line is read
// once, so a piece costs the lines it brings and the last block, not the
// whole message. A text that does not go on from the last one is read afresh.
class ChatBlockStream {
public:
    std::vector<ChatBlock> blocks(const QString& text);

private:
    ChatBlockCutter cutter_;
    QString source_;
    // Where the first line not yet read begins.
    qsizetype read_ = 0;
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

    // The text cut at blank lines ("\n\n"), each piece trimmed of line breaks
    // at its ends; never empty (a text of nothing but line breaks is kept whole).
    static std::vector<QString> paragraphs(QStringView text);

    // The prose with its inline markdown styled and every space and line
    // break kept. Like paragraphs in markdown, styling never reaches across
    // a blank line: each paragraph is styled on its own.
    static SpannedText attributed(QStringView text);
};

} // namespace nemi
