#pragma once

#include "core/chat/InlineMarkdown.h"

#include <QString>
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
    // break kept.
    static SpannedText attributed(QStringView text);
};

} // namespace nemi
