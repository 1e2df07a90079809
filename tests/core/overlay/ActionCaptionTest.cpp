#include "core/overlay/ActionCaption.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QString q(const char16_t* text)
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
        {q(u""), std::nullopt},
        {q(u"  \n\t \u2028 "), std::nullopt},
        {q(u"Open\tthe  file\r\nnow"), q(u"Open the file now")},
        {q(u"Press\u00A0Save\u2029now"), q(u"Press Save now")},
        {q(u"De\u200Blete it\u0007"), q(u"Delete it")},
        {q(u"Open https://example.org now"), q(u"Open now")},
        {q(u"Open WWW.Example.org now"), q(u"Open now")},
        {q(u"Write to anna@example.org now"), q(u"Write to now")},
        {q(u"Tag @home. and a@b stay"), q(u"Tag and a@b stay")},
        {q(u"Pay 123456 now"), q(u"Pay now")},
        {q(u"Pay 12345 now"), q(u"Pay 12345 now")},
        {q(u"Pay 123\uFF14567 now"), q(u"Pay 123\uFF14567 now")},
        {q(u"Card 4111-1111-1111-1111 ok"), q(u"Card 4111-1111-1111-1111 ok")},
        {q(u"Take supercalifragilisticexpialidocious-ness"), q(u"Take")},
        {q(u"https://a.example 123456"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.value_or(q(u"(none)")).toStdString());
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
    const QString accents = QString(q(u"e\u0301")).repeated(30) + QLatin1Char(' ') + QString(QLatin1Char('x')).repeated(17);
    EXPECT_EQ(ActionCaption::sanitize(accents, 48), accents);

    // Room for less than the first word: its first characters.
    EXPECT_EQ(ActionCaption::sanitize(q(u"Clicking there"), 5), q(u"Clic\u2026"));
}

TEST(ActionCaptionTest, TheAnnouncementFallsBackToTheStrikesOwnWord)
{
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::click, q(u"Open the menu")), q(u"Open the menu"));
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::click, q(u"www.example.org")), q(u"Clicking"));
    EXPECT_EQ(ActionCaption::announcement(StrikeKind::doubleClick, std::nullopt), q(u"Double-clicking"));
}

} // namespace
} // namespace nemi
