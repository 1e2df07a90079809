#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace nemi {

// One styled stretch of shown text.
struct StyledSpan {
    enum class Style { emphasis, strong, code, strikethrough, link };

    Style style = Style::emphasis;
    qsizetype start = 0;
    qsizetype length = 0;
    // For a link, the web or mail address it opens.
    QString target;

    bool operator==(const StyledSpan&) const = default;
};

// Text as shown, markup dropped, with its styled stretches. Stretches may
// nest (a strong word inside an emphasised sentence, code inside a link); they
// are ordered by start, the outer one first.
struct SpannedText {
    QString text;
    std::vector<StyledSpan> spans;

    bool operator==(const SpannedText&) const = default;
};

// The inline markdown of a chat message: *emphasis* and _emphasis_, **strong**,
// `code`, ~~strikethrough~~, [links](https://…) and <https://…> autolinks, with
// backslash escapes. Block syntax (headings, lists, quotes) is left as it
// stands and every space and line break is kept; markers that close nothing
// stay in the text. Only http, https and mailto addresses become links: any
// other target (a file, the app's own sign-in links, scripts) is shown as
// plain text so a reply can never hand it to the desktop's opener.
class InlineMarkdown {
public:
    static SpannedText parse(QStringView markdown);

    // Whether an address may be opened from a chat message.
    static bool isOpenableLink(const QString& target);
};

} // namespace nemi
