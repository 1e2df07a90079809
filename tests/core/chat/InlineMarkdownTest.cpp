#include "core/chat/InlineMarkdown.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Style = StyledSpan::Style;

} // namespace

void PrintTo(const StyledSpan& span, std::ostream* out)
{
    *out << "{style " << static_cast<int>(span.style) << ", " << span.start << "+" << span.length << " "
         << span.target.toStdString() << "}";
}

namespace {

StyledSpan span(Style style, qsizetype start, qsizetype length, const char* target = "")
{
    return {style, start, length, QString::fromUtf8(target)};
}

TEST(InlineMarkdown, StylesInlineMarkupAndKeepsEverythingElse)
{
    const struct {
        const char* markdown;
        const char* text;
        std::vector<StyledSpan> spans;
    } cases[] = {
        {"plain  text\n  kept", "plain  text\n  kept", {}},
        {"*a* and _b_", "a and b", {span(Style::emphasis, 0, 1), span(Style::emphasis, 6, 1)}},
        {"**bold** __too__", "bold too", {span(Style::strong, 0, 4), span(Style::strong, 5, 3)}},
        {"***both***", "both", {span(Style::strong, 0, 4), span(Style::emphasis, 0, 4)}},
        {"*it **is** so*", "it is so", {span(Style::emphasis, 0, 8), span(Style::strong, 3, 2)}},
        {"~~gone~~ ~too~", "gone too", {span(Style::strikethrough, 0, 4), span(Style::strikethrough, 5, 3)}},
        {"use `a *b* c` here", "use a *b* c here", {span(Style::code, 4, 7)}},
        {"``a ` b``", "a ` b", {span(Style::code, 0, 5)}},
        {"line one\n**two\nlines**", "line one\ntwo\nlines", {span(Style::strong, 9, 9)}},
        // Block syntax stays as written.
        {"# Title\n- item\n> quote", "# Title\n- item\n> quote", {}},
        // Markers that close nothing, and markers inside words with underscores.
        {"2 * 3 * 4", "2 * 3 * 4", {}},
        {"**open", "**open", {}},
        {"snake_case_name and `unclosed", "snake_case_name and `unclosed", {}},
        {"***a**", "*a", {span(Style::strong, 1, 1)}},
        {"~~~x~~~", "~~~x~~~", {}},
        {"\\*not\\* \\a", "*not* \\a", {}},
    };
    for (const auto& c : cases) {
        const SpannedText styled = InlineMarkdown::parse(QString::fromUtf8(c.markdown));
        EXPECT_EQ(styled.text, QString::fromUtf8(c.text)) << c.markdown;
        EXPECT_EQ(styled.spans, c.spans) << c.markdown;
    }
}

TEST(InlineMarkdown, LinksOnlyToWebAndMailAddresses)
{
    const struct {
        const char* markdown;
        const char* text;
        std::vector<StyledSpan> spans;
    } cases[] = {
        {"[c](https://example.org)", "c", {span(Style::link, 0, 1, "https://example.org")}},
        {"see [the **docs**](http://a.org/x_(y) \"Title\").", "see the docs.",
            {span(Style::link, 4, 8, "http://a.org/x_(y)"), span(Style::strong, 8, 4)}},
        {"[mail me](<mailto:me@example.org>)", "mail me", {span(Style::link, 0, 7, "mailto:me@example.org")}},
        {"<https://example.org/a>", "https://example.org/a",
            {span(Style::link, 0, 21, "https://example.org/a")}},
        {"*see [`x`](https://a.org)*", "see x",
            {span(Style::emphasis, 0, 5), span(Style::code, 4, 1), span(Style::link, 4, 1, "https://a.org")}},
        // Any other target stays plain text, never a link.
        {"[a](file:///etc/passwd)", "a", {}},
        {"[b](nemi://auth?code=1)", "b", {}},
        {"[x](javascript:alert(1))", "x", {}},
        {"[rel](docs/a.md)", "rel", {}},
        {"<file:///etc/passwd>", "<file:///etc/passwd>", {}},
        // Not links at all.
        {"[a] (https://example.org)", "[a] (https://example.org)", {}},
        {"[a](https://example.org", "[a](https://example.org", {}},
        {"a < b > c", "a < b > c", {}},
        // A link holds no other link.
        {"[[in](https://a.org)](https://b.org)", "[in](https://b.org)", {span(Style::link, 1, 2, "https://a.org")}},
    };
    for (const auto& c : cases) {
        const SpannedText styled = InlineMarkdown::parse(QString::fromUtf8(c.markdown));
        EXPECT_EQ(styled.text, QString::fromUtf8(c.text)) << c.markdown;
        EXPECT_EQ(styled.spans, c.spans) << c.markdown;
    }
}

} // namespace
} // namespace nemi
