#include "core/overlay/ActionCaption.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QString fromUtf16(const char16_t* text)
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
        {fromUtf16(u""), std::nullopt},
        {fromUtf16(u"  \n\t \u2028 "), std::nullopt},
        {fromUtf16(u"Open\tthe  file\r\nnow"), fromUtf16(u"Open the file now")},
        {fromUtf16(u"Press\u00A0Save\u2029now"), fromUtf16(u"Press Save now")},
        {fromUtf16(u"De\u200Blete it\u0007"), fromUtf16(u"Delete it")},
        {fromUtf16(u"Open https://example.org now"), fromUtf16(u"Open now")},
        {fromUtf16(u"Open WWW.Example.org now"), fromUtf16(u"Open now")},
        {fromUtf16(u"Write to anna@example.org now"), fromUtf16(u"Write to now")},
        {fromUtf16(u"Tag @home. and a@b stay"), fromUtf16(u"Tag and a@b stay")},
        {fromUtf16(u"Pay 123456 now"), fromUtf16(u"Pay now")},
        {fromUtf16(u"Pay 12345 now"), fromUtf16(u"Pay 12345 now")},
        {fromUtf16(u"Pay 123\uFF14567 now"), fromUtf16(u"Pay 123\uFF14567 now")},
        {fromUtf16(u"Card 4111-1111-1111-1111 ok"), fromUtf16(u"Card 4111-1111-1111-1111 ok")},
        {fromUtf16(u"Take supercalifragilisticexpialidocious-ness"), fromUtf16(u"Take")},
        {fromUtf16(u"https://a.example 123456"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.value_or(fromUtf16(u"(none)")).toStdString());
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
    const QString accents = QString(fromUtf16(u"e\u0301")).repeated(30) + QLatin1Char(' ')
        + QString(QLatin1Char('x')).repeated(17);
    EXPECT_EQ(ActionCaption::sanitize(accents, 48), accents);

    // Room for less than the first word: its first characters.
    EXPECT_EQ(ActionCaption::sanitize(fromUtf16(u"Clicking there"), 5), fromUtf16(u"Clic\u2026"));
}

TEST(ActionCaptionTest, TheAnnouncementFallsBackToTheStrikesOwnWord)
{
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::click, fromUtf16(u"Open the menu")), fromUtf16(u"Open the menu"));
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::click, fromUtf16(u"www.example.org")), fromUtf16(u"Clicking"));
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::doubleClick, std::nullopt), fromUtf16(u"Double-clicking"));
}

} // namespace
} // namespace nemi
