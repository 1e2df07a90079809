#include "core/RawValue.h"
#include "core/agent/ComputerPhrases.h"
#include "core/agent/ToolPhrase.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Phrase = ToolPhrase::Phrase;

TEST(ToolPhrase, GivesEachToolItsRowAndWordsOthersFromTheirName)
{
    const QString wrench = QStringLiteral("wrench.and.screwdriver.fill");
    const struct {
        QString tool;
        Phrase expected;
    } cases[] = {
        {QStringLiteral("open_url"),
            {QStringLiteral("Opening a page…"), QStringLiteral("Opened a page"), QStringLiteral("safari.fill")}},
        {QStringLiteral("trash_file"),
            {QStringLiteral("Moving a file to the Trash…"), QStringLiteral("Moved a file to the Trash"),
                QStringLiteral("trash.fill")}},
        {QStringLiteral("computer"),
            {QStringLiteral("Using your computer…"), QStringLiteral("Used your computer"), QStringLiteral("display")}},
        {QStringLiteral("paste_text"),
            {QStringLiteral("Pasting text…"), QStringLiteral("Pasted text"), QStringLiteral("doc.on.clipboard.fill")}},
        {QStringLiteral("send_email"), {QStringLiteral("Send email…"), QStringLiteral("Send email"), wrench}},
        {QStringLiteral("_x_"), {QStringLiteral("X…"), QStringLiteral("X"), wrench}},
        {QStringLiteral("ß_x"), {QStringLiteral("SS x…"), QStringLiteral("SS x"), wrench}},
        {QStringLiteral("\tmy_tool\n"), {QStringLiteral("My tool\n…"), QStringLiteral("My tool\n"), wrench}},
        {QString(), {QStringLiteral("Working…"), QStringLiteral("Done"), wrench}},
        {QStringLiteral("___"), {QStringLiteral("Working…"), QStringLiteral("Done"), wrench}},
        // Names are matched exactly.
        {QStringLiteral("Open_URL"), {QStringLiteral("Open URL…"), QStringLiteral("Open URL"), wrench}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolPhrase::phrase(c.tool), c.expected) << c.tool.toStdString();
    }
}

TEST(ComputerPhrases, WordsEveryActionAndNothingElse)
{
    EXPECT_EQ(ComputerPhrases::words(std::optional<QString>(QStringLiteral("left_click"))),
        (ComputerPhrases::Words{QStringLiteral("Clicking…"), QStringLiteral("Clicked"),
            QStringLiteral("cursorarrow.click"), QStringLiteral("click on your screen")}));
    for (const auto& unknown : {std::optional<QString>(), std::optional(QStringLiteral("Left_Click")),
             std::optional(QStringLiteral("swipe"))}) {
        EXPECT_EQ(ComputerPhrases::words(unknown), std::nullopt) << unknown.value_or(QStringLiteral("<none>")).toStdString();
    }
    // The approval words go into "Nemi wants to use your computer to …." and
    // the running words into a chip that folds them for "Skipped: …".
    for (const ComputerActionName name : allCases<ComputerActionName>) {
        const auto words = ComputerPhrases::words(std::optional(rawValue(name)));
        ASSERT_TRUE(words.has_value()) << rawValue(name).toStdString();
        EXPECT_TRUE(words->running.endsWith(u'…')) << words->running.toStdString();
        EXPECT_FALSE(words->done.endsWith(u'…')) << words->done.toStdString();
        EXPECT_EQ(words->approval, words->approval.toLower());
        EXPECT_FALSE(words->approval.startsWith(u"to ") || words->approval.endsWith(u'.'));
    }
}

} // namespace
} // namespace nemi
