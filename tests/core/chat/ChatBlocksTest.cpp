#include "core/chat/ChatBlocks.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

ChatBlock prose(const char* text)
{
    return ChatTextBlock{QString::fromUtf8(text)};
}

ChatBlock code(std::optional<QString> language, const char* body)
{
    return ChatCodeBlock{std::move(language), QString::fromUtf8(body)};
}

TEST(ChatBlocks, CutsAMessageIntoProseAndFencedCode)
{
    const auto swift = std::optional(QStringLiteral("swift"));
    const struct {
        const char* text;
        std::vector<ChatBlock> blocks;
    } cases[] = {
        {"", {}},
        {"\n \n\t\n", {}},
        {"  Hello\nthere  \n", {prose("Hello\nthere")}},
        {"Before\n\n```swift\n  let a = 1\n\tb\n```\n\nAfter", {prose("Before"), code(swift, "  let a = 1\n\tb"), prose("After")}},
        {"  ```  swift  \nx\n   ``` trailing words", {code(swift, "x")}},
        {"```\nplain\n```", {code(std::nullopt, "plain")}},
        {"```\n```", {code(std::nullopt, "")}},
        {"Look:\n```python\nprint(1)\n\nprint(2)", {prose("Look:"), code(QStringLiteral("python"), "print(1)\n\nprint(2)")}},
        // Four backticks begin with three; tildes and indented code are prose.
        {"````md\nx\n````", {code(QStringLiteral("`md"), "x")}},
        {"~~~\nx\n~~~\n    indented", {prose("~~~\nx\n~~~\n    indented")}},
        {"a ``` b", {prose("a ``` b")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatBlocks::parse(QString::fromUtf8(c.text)), c.blocks) << c.text;
    }
}

TEST(ChatBlocks, SplitsProseIntoParagraphsAtBlankLines)
{
    const struct {
        const char* text;
        std::vector<QString> paragraphs;
    } cases[] = {
        {"\none line\n", {QStringLiteral("one line")}},
        {"a\n\n b \n\n\n\nc", {QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("c")}},
        {"a\nb", {QStringLiteral("a\nb")}},
        {"\n\n\n", {QStringLiteral("\n\n\n")}},
        {"", {QString()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatBlocks::paragraphs(QString::fromUtf8(c.text)), c.paragraphs) << c.text;
    }
}

// Streamed a character at a time, then cut back and streamed again, the
// message is cut and styled as it is whole at every step, though each line
// is read and each paragraph styled only once while it grows.
TEST(ChatBlocks, AStreamedMessageIsCutAndStyledAsTheWholeTextAtEveryStep)
{
    const QString messages[] = {
        QStringLiteral("Before **bold\nstill** on\n\nAfter `code`\n```sh\nls ~\n\n  ```  \nprose *again*\n\n\n\nend"),
        QStringLiteral("  ```py\nx\n```\n```\n```\n\n\n[a](https://example.org)\r\n\r\nb ~~gone~~\n"),
    };
    for (const QString& message : messages) {
        ChatBlockStream cutting;
        ProseStyler styling;
        const auto step = [&](const QString& text) {
            ASSERT_EQ(cutting.blocks(text), ChatBlocks::parse(text)) << text.toStdString();
            ASSERT_EQ(styling.style(text), ChatBlocks::attributed(text)) << text.toStdString();
        };
        for (qsizetype length = 0; length <= message.size(); ++length) {
            step(message.first(length));
        }
        step(message.first(message.size() / 3));
        step(message);
        step(QStringLiteral("Something else **entirely**"));
    }
}

TEST(ChatBlocks, StylingNeverReachesAcrossABlankLine)
{
    using Style = StyledSpan::Style;
    const struct {
        const char* text;
        std::vector<StyledSpan> spans;
    } cases[] = {
        {"**a\n\nb**", {}},
        {"*a\nb*", {{Style::emphasis, 0, 3, {}}}},
        {"x\n\n*a* and `b`", {{Style::emphasis, 3, 1, {}}, {Style::code, 9, 1, {}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatBlocks::attributed(QString::fromUtf8(c.text)).spans, c.spans) << c.text;
    }
}

} // namespace
} // namespace nemi
