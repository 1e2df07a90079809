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

} // namespace
} // namespace nemi
