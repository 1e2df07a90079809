#include "ui/design/Appearance.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/SymbolCatalog.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class IndicatorsTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    test::TestDesign design;
};

TEST_F(IndicatorsTest, SpinnersAndTypingPillsAreSpokenButTheirDotsAreNot)
{
    NemiPawSpinner spinner(design.context, 21);
    QAccessibleInterface* paw = QAccessible::queryAccessibleInterface(&spinner);
    EXPECT_EQ(paw->text(QAccessible::Name), QStringLiteral("Loading"));
    EXPECT_EQ(paw->childCount(), 0);
    EXPECT_EQ(spinner.size(), QSize(21, 21));

    NemiTypingPill typing(design.context, QStringLiteral("Nemi is writing"));
    QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(&typing);
    EXPECT_EQ(pill->text(QAccessible::Name), QStringLiteral("Nemi is writing"));
    EXPECT_EQ(pill->childCount(), 0);
    const QSize moving = typing.sizeHint();
    EXPECT_GE(typing.pillRect().height(), 34);

    // Under reduced motion the pill says what it shows beside the still dots.
    design.accessibility.reduces = true;
    EXPECT_GT(typing.sizeHint().width(), moving.width() + 50);
}

TEST_F(IndicatorsTest, SparklesRunFromTheLastTriggerForTheirTimeOnly)
{
    QWidget stage;
    stage.resize(300, 300);
    NemiSparkles* sparkles = NemiSparkles::over(design.context, stage);
    EXPECT_EQ(sparkles->geometry(), stage.rect());
    EXPECT_TRUE(sparkles->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(sparkles)->state().invisible);
    EXPECT_FALSE(sparkles->isRunning());

    sparkles->setTrigger(1);
    EXPECT_TRUE(sparkles->isRunning());
    design.timers.advance(500ms);
    sparkles->setTrigger(2);
    // The first change's clean-up finds the restarted burst too young.
    design.timers.advance(1000ms);
    EXPECT_TRUE(sparkles->isRunning());
    design.timers.advance(500ms);
    EXPECT_FALSE(sparkles->isRunning());

    design.accessibility.reduces = true;
    sparkles->setTrigger(3);
    EXPECT_FALSE(sparkles->isRunning());
}

TEST_F(IndicatorsTest, AppearanceFollowsTheDesktopUnlessTheAppChooses)
{
    QSignalSpy changes(&design.appearance, &Appearance::changed);
    EXPECT_EQ(design.appearance.scheme(), ColorScheme::light);
    design.system.set(ColorScheme::dark);
    EXPECT_EQ(design.appearance.scheme(), ColorScheme::dark);
    EXPECT_EQ(changes.count(), 1);

    design.appearance.setOverride(ColorScheme::light);
    EXPECT_EQ(design.appearance.scheme(), ColorScheme::light);
    EXPECT_EQ(changes.count(), 2);
    // The desktop turning does not reach an app that chose.
    design.system.set(ColorScheme::light);
    design.system.set(ColorScheme::dark);
    EXPECT_EQ(changes.count(), 2);
    design.appearance.setOverride(std::nullopt);
    EXPECT_EQ(design.appearance.scheme(), ColorScheme::dark);
    EXPECT_EQ(changes.count(), 3);
}

TEST(SymbolCatalog, DrawsEverySymbolTheScreensNameInsideItsBox)
{
    test::designApplication();
    const QStringList named = {QStringLiteral("app.fill"), QStringLiteral("arrow.clockwise"),
        QStringLiteral("arrow.right.doc.on.clipboard"), QStringLiteral("arrow.up"), QStringLiteral("arrow.up.and.down"),
        QStringLiteral("bell.badge.fill"), QStringLiteral("bell.fill"), QStringLiteral("bell.slash.fill"),
        QStringLiteral("bubble.left.and.bubble.right.fill"), QStringLiteral("calendar"), QStringLiteral("cat.fill"),
        QStringLiteral("checkmark"), QStringLiteral("checkmark.circle.fill"), QStringLiteral("chevron.right"),
        QStringLiteral("circle"), QStringLiteral("circle.lefthalf.filled"), QStringLiteral("clock.fill"),
        QStringLiteral("cursorarrow.click"), QStringLiteral("cursorarrow.click.2"),
        QStringLiteral("cursorarrow.motionlines"), QStringLiteral("display"), QStringLiteral("doc.fill"),
        QStringLiteral("doc.on.clipboard.fill"), QStringLiteral("doc.on.doc"), QStringLiteral("doc.on.doc.fill"),
        QStringLiteral("doc.text.fill"), QStringLiteral("doc.viewfinder.fill"), QStringLiteral("ellipsis"),
        QStringLiteral("envelope.fill"), QStringLiteral("exclamationmark.bubble.fill"),
        QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("eye.fill"), QStringLiteral("eye.slash.fill"),
        QStringLiteral("folder.badge.plus"), QStringLiteral("folder.fill"), QStringLiteral("gearshape.fill"),
        QStringLiteral("globe"), QStringLiteral("hand.draw.fill"), QStringLiteral("hand.raised.fill"),
        QStringLiteral("hand.raised.fingers.spread.fill"), QStringLiteral("hand.tap.fill"), QStringLiteral("hourglass"),
        QStringLiteral("info.circle.fill"), QStringLiteral("keyboard"), QStringLiteral("keyboard.fill"),
        QStringLiteral("ladybug.fill"), QStringLiteral("list.bullet"), QStringLiteral("list.bullet.rectangle.fill"),
        QStringLiteral("lock.fill"), QStringLiteral("macwindow"), QStringLiteral("magnifyingglass"),
        QStringLiteral("menubar.rectangle"), QStringLiteral("moon.fill"), QStringLiteral("moon.zzz.fill"),
        QStringLiteral("paintpalette.fill"), QStringLiteral("pause.fill"), QStringLiteral("pawprint.fill"),
        QStringLiteral("pencil"), QStringLiteral("person.crop.circle.badge.exclamationmark"),
        QStringLiteral("person.crop.circle.fill"), QStringLiteral("person.fill"), QStringLiteral("photo.badge.plus"),
        QStringLiteral("play.fill"), QStringLiteral("play.rectangle.fill"), QStringLiteral("plus"),
        QStringLiteral("plus.circle.fill"), QStringLiteral("plus.magnifyingglass"), QStringLiteral("safari.fill"),
        QStringLiteral("sparkles"), QStringLiteral("square.and.pencil"), QStringLiteral("stop.fill"),
        QStringLiteral("sun.max.fill"), QStringLiteral("text.bubble.fill"), QStringLiteral("trash.fill"),
        QStringLiteral("wand.and.stars"), QStringLiteral("wifi.exclamationmark"),
        QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("xmark"), QStringLiteral("xmark.circle.fill")};
    EXPECT_EQ(SymbolCatalog::names().size(), named.size());

    for (const QString& name : named) {
        ASSERT_TRUE(SymbolCatalog::contains(name)) << name.toStdString();
        // A 24-pixel glyph in the middle of a 40-pixel picture.
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            SymbolCatalog::paint(painter, name, QRectF(8, 8, 24, 24), Qt::black);
        }
        int inked = 0;
        bool outside = false;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    ++inked;
                    outside = outside || x < 7 || x > 32 || y < 7 || y > 32;
                }
            }
        }
        EXPECT_GT(inked, 40) << name.toStdString();
        EXPECT_FALSE(outside) << name.toStdString();
    }

    QImage blank(10, 10, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QPainter painter(&blank);
    SymbolCatalog::paint(painter, u"no.such.symbol", QRectF(0, 0, 10, 10), Qt::black);
    EXPECT_FALSE(SymbolCatalog::contains(u"no.such.symbol"));
    EXPECT_EQ(blank.pixel(5, 5), 0u);
}

TEST(SymbolCatalog, AnIconHoldsTheSymbolAtEverySizeAMenuAsksFor)
{
    test::designApplication();
    const QIcon icon = SymbolCatalog::icon(u"pause.fill", QColor(200, 0, 0));
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    for (const QSize& size : icon.availableSizes()) {
        const QImage picture = icon.pixmap(size).toImage();
        EXPECT_EQ(picture.size(), size);
        // The middle of the left bar, in the colour given.
        const QPoint leftBar(static_cast<int>(size.width() * 0.32), size.height() / 2);
        EXPECT_EQ(picture.pixelColor(leftBar), QColor(200, 0, 0)) << size.width();
    }
}

} // namespace
} // namespace nemi
