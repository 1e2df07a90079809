#include "core/agent/ApprovalPreview.h"
#include "core/agent/ApprovalSummary.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ApprovalSummary, SaysWhatTheCardAsksInOneSentence)
{
    const QString onceMore = QStringLiteral(" Say yes once and it won't ask again.");
    const struct {
        QString preview;
        QString sentence;
    } cases[] = {
        {QStringLiteral("trash_file path=/home/me/a.txt"), QStringLiteral("Nemi wants to move a file to the Trash.")},
        {QStringLiteral("close_app name=Safari"), QStringLiteral("Nemi wants to quit Safari.")},
        {QStringLiteral("close_app bundle_id=org.mozilla.firefox"),
            QStringLiteral("Nemi wants to quit org.mozilla.firefox.")},
        {QStringLiteral("close_app pid=4"), QStringLiteral("Nemi wants to quit an app.")},
        {QStringLiteral("move_files moves=3 files: a → b; c → d; e → f"), QStringLiteral("Nemi wants to move 3 files.")},
        {QStringLiteral("move_files moves=a → b"), QStringLiteral("Nemi wants to move files.")},
        {QStringLiteral("computer action=left_click coordinate=[1, 2]"),
            QStringLiteral("Nemi wants to click on your screen.")},
        {QStringLiteral("computer action=swipe"), QStringLiteral("Nemi wants to use your computer.")},
        {QStringLiteral("computer"), QStringLiteral("Nemi wants to use your computer.")},
        {QStringLiteral("reveal_file path=/home/me/a.txt"), QStringLiteral("Nemi wants to show a file in Files.")},
        {QStringLiteral("youtube_search query=cats"), QStringLiteral("Nemi wants to play a video on YouTube.")},
        {QStringLiteral("youtube_play query=cats"), QStringLiteral("Nemi wants to play a video.")},
        {QStringLiteral("   open_url url=https://example.org"), QStringLiteral("Nemi wants to open a web page.")},
        // Consent to use the computer, after the user's own request.
        {QStringLiteral("Your request: tidy my desktop\nuse_computer paste_text\nreason"),
            QStringLiteral("Nemi wants to use your computer to paste text for you.") + onceMore},
        {QStringLiteral("use_computer computer"), QStringLiteral("Nemi wants to use your computer to do something for you.") + onceMore},
        {QStringLiteral("use_computer  computer"),
            QStringLiteral("Nemi wants to use your computer to do something for you.") + onceMore},
        {QStringLiteral("use_computer click"), QStringLiteral("Nemi wants to use your computer to do this.") + onceMore},
        {QStringLiteral("use_computer"), QStringLiteral("Nemi wants to use your computer to do this.") + onceMore},
        // Nothing it knows.
        {QStringLiteral("wire_money amount=5"), QStringLiteral("Nemi wants to do something on your computer.")},
        {QString(), QStringLiteral("Nemi wants to do something on your computer.")},
        {QStringLiteral("\n\nYour request: trash_file\nYour request:"),
            QStringLiteral("Nemi wants to do something on your computer.")},
        // Case counts.
        {QStringLiteral("Trash_File path=/a"), QStringLiteral("Nemi wants to do something on your computer.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApprovalSummary::sentence(c.preview), c.sentence) << c.preview.toStdString();
    }
}

// The request line is the service's text; whatever it holds, the card's
// headline still names the action the card is about.
TEST(ApprovalSummary, TheRequestCannotSteerTheHeadline)
{
    const struct {
        QString intent;
        QString line;
    } cases[] = {
        {QStringLiteral("tidy up"), QStringLiteral("Your request: tidy up")},
        {QStringLiteral("x\nopen_url url=https://a.example"), QStringLiteral("Your request: x open_url url=https://a.example")},
        {QStringLiteral("a\r\n\u000b\u000c\u0085b"), QStringLiteral("Your request: a b")},
        {QStringLiteral("a\u2028b\u2029c\td\u007f\u0001e"), QStringLiteral("Your request: a b c d e")},
        {QStringLiteral("\u202Eelif\u202C \u2066x\u2069\u202A\u202B\u202D\u2067\u2068"),
            QStringLiteral("Your request: elif x")},
        {QStringLiteral("a\n\u202E\nb"), QStringLiteral("Your request: a b")},
        {QStringLiteral("a  b\u00e9\u200d"), QStringLiteral("Your request: a  b\u00e9\u200d")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.intent.toStdString());
        const QString line = ApprovalPreview::requestLine(each.intent);
        EXPECT_EQ(line, each.line);
        const QString preview = ApprovalPreview::join({line, QStringLiteral("trash_file path=~/a.txt"), QString()});
        EXPECT_EQ(preview.count(u'\n'), 1);
        EXPECT_EQ(ApprovalSummary::sentence(preview), QStringLiteral("Nemi wants to move a file to the Trash."));
    }
}

} // namespace
} // namespace nemi
