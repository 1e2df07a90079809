#include "core/chat/ChatBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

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

qsizetype commonStart(const QString& one, const QString& other)
{
    const qsizetype most = std::min(one.size(), other.size());
    return std::mismatch(one.begin(), one.begin() + most, other.begin()).first - one.begin();
}

// All of a stream's blocks of a text: those it kept from the text before,
// which `held` has, and those it gives now.
const std::vector<ChatBlock>& allBlocks(
    ChatBlockStream& stream, std::vector<ChatBlock>& held, QStringView text, qsizetype unchanged)
{
    std::vector<ChatBlock> changed = stream.blocks(text, unchanged);
    held.resize(stream.unchangedBlocks());
    std::ranges::move(changed, std::back_inserter(held));
    return held;
}

// A block's text, and whether it goes on from the one before.
std::pair<QString, bool> sectionOf(const ChatBlock& block)
{
    if (const auto* prose = std::get_if<ChatTextBlock>(&block)) {
        return {prose->text, prose->continues};
    }
    const auto& fenced = std::get<ChatCodeBlock>(block);
    return {fenced.body, fenced.continues};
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
        std::vector<ChatBlock> held;
        ProseStyler styling;
        QString last;
        const auto step = [&](const QString& text) {
            const qsizetype unchanged = commonStart(last, text);
            last = text;
            ASSERT_EQ(allBlocks(cutting, held, text, unchanged), ChatBlocks::parse(text)) << text.toStdString();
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

// A long block streams in sections of about a section's length, one under
// the other: prose, a paragraph with no line break, a run with no space
// (cut where it has come to, never inside a character), a run of line
// breaks and code. Read together they are the block's text, less the line
// breaks and spaces they were cut at; streamed in pieces they are what the
// whole text gives, and each section but the first goes on from the one
// before.
TEST(ChatBlocks, AStreamedLongBlockComesInSectionsThatReadAsTheWholeBlock)
{
    const qsizetype section = ChatBlockCutter::sectionLength;
    const QString words = QStringLiteral("a few words of a long paragraph, ").repeated(static_cast<int>(3 * section / 33));
    const QString run = QStringLiteral("x\u0301\U0001F600").repeated(static_cast<int>(section));
    const QString lines = QStringLiteral("Start") + QString(3 * section, u'\n') + QStringLiteral("End");
    const QString codeLines = QStringLiteral("echo one line of code\n").repeated(static_cast<int>(2 * section / 22));
    const struct {
        const char* name;
        QString message;
        // The block's text as a whole.
        QString whole;
    } cases[] = {
        {"paragraphs", (words.trimmed() + QStringLiteral("\n\n")).repeated(2).trimmed(),
            (words.trimmed() + QStringLiteral("\n\n")).repeated(2).trimmed()},
        {"one paragraph", words.trimmed(), words.trimmed()},
        {"a run with no space", run, run},
        {"a run of line breaks", lines, lines},
        {"code", QStringLiteral("```sh\n") + codeLines + QStringLiteral("```"), codeLines.chopped(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ChatBlock> whole = ChatBlockStream().blocks(c.message, 0);
        ASSERT_GT(whole.size(), 1U);
        qsizetype at = 0;
        for (std::size_t index = 0; index < whole.size(); ++index) {
            const auto [text, continues] = sectionOf(whole[index]);
            EXPECT_EQ(continues, index > 0);
            EXPECT_LE(text.size(), 3 * section);
            EXPECT_FALSE(text.front().isLowSurrogate() || text.front().isMark()) << "a character is split";
            // After the line break or space it was cut at, if any.
            const QStringView rest = QStringView(c.whole).sliced(at);
            const bool cutAtBreak = index > 0 && (rest.startsWith(u'\n') || rest.startsWith(u' '))
                && rest.sliced(1).startsWith(text);
            ASSERT_TRUE(cutAtBreak || rest.startsWith(text)) << "section " << index;
            at += (cutAtBreak ? 1 : 0) + text.size();
        }
        EXPECT_EQ(at, c.whole.size());

        ChatBlockStream cutting;
        std::vector<ChatBlock> held;
        qsizetype given = 0;
        for (qsizetype length = 0; length < c.message.size(); length += 700) {
            allBlocks(cutting, held, QStringView(c.message).first(length), given);
            given = length;
        }
        EXPECT_EQ(allBlocks(cutting, held, c.message, given), whole);
        EXPECT_GT(cutting.unchangedBlocks(), 0U) << "the sections read before are kept";
    }
}

// Each code block is found whole, byte for byte as its fences hold it,
// whatever sections it streams in: closed or not, empty, after prose, with
// carriage returns and an indented fence, and one far longer than a section.
TEST(ChatBlocks, ACodeBlockIsFoundWholeByItsIndex)
{
    const QString longCode = QStringLiteral("print('a line of a long script')  # note\n").repeated(static_cast<int>(3 * ChatBlockCutter::sectionLength / 40));
    const QString messages[] = {
        QStringLiteral("Try this:\n```sh\nls ~\n\n  ```  \nthen\n   ```\n```\nand\n```py\r\nx = 1\r\n"),
        QStringLiteral("```\n") + longCode + QStringLiteral("```\nAfter it.\n```\n") + longCode.trimmed(),
        QStringLiteral("No code at all."),
    };
    for (const QString& message : messages) {
        std::vector<QString> bodies;
        for (const ChatBlock& block : ChatBlocks::parse(message)) {
            if (const auto* code = std::get_if<ChatCodeBlock>(&block)) {
                bodies.push_back(code->body);
            }
        }
        for (std::size_t index = 0; index < bodies.size(); ++index) {
            EXPECT_EQ(ChatBlocks::codeBody(message, index), bodies[index]) << "block " << index;
        }
        EXPECT_EQ(ChatBlocks::codeBody(message, bodies.size()), std::nullopt);
    }
    EXPECT_EQ(ChatBlocks::codeBody(QStringLiteral("```\n") + longCode + QStringLiteral("```"), 0), longCode.chopped(1));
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
