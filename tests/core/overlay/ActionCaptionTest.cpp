#include "core/overlay/ActionCaption.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QString captionText(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TEST(ActionCaptionTest, CleansTheLabelAndDropsWordsThatGiveSomethingAway)
{
    struct Case {
        std::optional<QString> label;
        std::optional<QString> caption;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {captionText(u""), std::nullopt},
        {captionText(u"  \n\t \u2028 "), std::nullopt},
        {captionText(u"Open\tthe  file\r\nnow"), captionText(u"Open the file now")},
        {captionText(u"Press\u00A0Save\u2029now"), captionText(u"Press Save now")},
        {captionText(u"De\u200Blete it\u0007"), captionText(u"Delete it")},
        {captionText(u"Open https://example.org now"), captionText(u"Open now")},
        {captionText(u"Open WWW.Example.org now"), captionText(u"Open now")},
        {captionText(u"Write to anna@example.org now"), captionText(u"Write to now")},
        {captionText(u"Tag @home. and a@b stay"), captionText(u"Tag and a@b stay")},
        {captionText(u"Pay 123456 now"), captionText(u"Pay now")},
        {captionText(u"Pay 12345 now"), captionText(u"Pay 12345 now")},
        {captionText(u"Pay 123\uFF14567 now"), captionText(u"Pay 123\uFF14567 now")},
        {captionText(u"Card 4111-1111-1111-1111 ok"), captionText(u"Card 4111-1111-1111-1111 ok")},
        {captionText(u"Take supercalifragilisticexpialidocious-ness"), captionText(u"Take")},
        {captionText(u"https://a.example 123456"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.value_or(captionText(u"(none)")).toStdString());
        EXPECT_EQ(ActionCaption::sanitize(c.label, ActionCaption::maxLength), c.caption);
    }
}

TEST(ActionCaptionTest, ALongCaptionIsCutAtAWordWithAnEllipsis)
{
    const QString exact = QString(QLatin1Char('a')).repeated(20) + QLatin1Char(' ') + QString(QLatin1Char('b')).repeated(27);
    ASSERT_EQ(exact.size(), 48);
    EXPECT_EQ(ActionCaption::sanitize(exact, 48), exact);

    const QString over = exact + QLatin1Char('b');
    const auto cut = ActionCaption::sanitize(over, 48);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, QString(QLatin1Char('a')).repeated(20) + QChar(0x2026));

    QStringList words;
    for (int i = 0; i < 4; ++i) {
        words << QString(QLatin1Char('w')).repeated(29) + QString::number(i);
    }
    const auto many = ActionCaption::sanitize(words.join(QLatin1Char(' ')), 48);
    EXPECT_EQ(many, words.front() + QChar(0x2026));

    // Characters as a person counts them: an accented letter is one.
    const QString accents = QString(captionText(u"e\u0301")).repeated(30) + QLatin1Char(' ')
        + QString(QLatin1Char('x')).repeated(17);
    EXPECT_EQ(ActionCaption::sanitize(accents, 48), accents);

    // Room for less than the first word: its first characters.
    EXPECT_EQ(ActionCaption::sanitize(captionText(u"Clicking there"), 5), captionText(u"Clic\u2026"));
}

TEST(ActionCaptionTest, TheAnnouncementFallsBackToTheStrikesOwnWord)
{
    EXPECT_EQ(
        ActionCaption::announcement(StrikeKind::click, captionText(u"Open the menu")), captionText(u"Open the menu"));
    EXPECT_EQ(
        ActionCaption::announcement(StrikeKind::click, captionText(u"www.example.org")), captionText(u"Clicking"));
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::doubleClick, std::nullopt), captionText(u"Double-clicking"));
}

} // namespace
} // namespace nemi
