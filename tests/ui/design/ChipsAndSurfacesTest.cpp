#include "gallery/Gallery.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using gallery::ControlState;

class ChipsAndSurfacesTest : public ::testing::Test {
protected:
    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(ChipsAndSurfacesTest, AChipButtonTakesPressesFiveAboveAndBelowItsPill)
{
    int runs = 0;
    NemiChip chip(design.context, QStringLiteral("Open Files"), QStringLiteral("folder.fill"),
        NemiChipStyle::soft(NemiAccent::sky), [&] { ++runs; });
    chip.resize(chip.sizeHint());
    const QRectF pill = chip.pillRect();
    EXPECT_DOUBLE_EQ(pill.height(), 34);
    EXPECT_EQ(chip.hitRect().top(), pill.top() - 5);
    EXPECT_EQ(chip.hitRect().bottom() + 1, pill.bottom() + 5);
    for (const double y : {pill.top() - 4, pill.bottom() + 4, pill.center().y()}) {
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPointF(pill.center().x(), y).toPoint(), 600);
    }
    EXPECT_EQ(runs, 3);
    // Beside the pill lies only the focus ring's room.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(1, static_cast<int>(pill.center().y())), 600);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(chip.focusPolicy(), Qt::TabFocus);

    // A press dims at once, takes its turn in the haptic throttle and plays nothing.
    design.timers.advance(2s);
    QTest::mousePress(&chip, Qt::LeftButton, {}, pill.center().toPoint());
    EXPECT_DOUBLE_EQ(chip.pressOpacity(), 0.85);
    design.haptics.fire(NemiHapticKind::press);
    EXPECT_TRUE(design.performer.played.empty());
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, pill.center().toPoint());
    EXPECT_DOUBLE_EQ(chip.pressOpacity(), 1);
}

TEST_F(ChipsAndSurfacesTest, AChipWithoutActionIsOnlyItsPill)
{
    for (const bool accessibleSize : {false, true}) {
        design.accessibility.scale = accessibleSize ? 1.5 : 1.0;
        const QString title = QStringLiteral("Summarise the three newest files in Downloads");
        NemiChip label(design.context, title, std::nullopt, NemiChipStyle::tone(NemiTone::warning));
        const QSizeF pill = NemiChip::chipSize(design.context, title, label.symbol(), label.chipStyle(), 1e6);
        EXPECT_EQ(label.sizeHint(), pill.toSize());
        EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(label.symbol(), QStringLiteral("exclamationmark.triangle.fill"));
        // At accessibility sizes a long title wraps and the chip grows taller;
        // otherwise it stays one line however narrow.
        EXPECT_EQ(label.hasHeightForWidth(), accessibleSize);
        const QSizeF narrow = NemiChip::chipSize(design.context, title, label.symbol(), label.chipStyle(), 160);
        if (accessibleSize) {
            EXPECT_GT(narrow.height(), 34 + 14);
        } else {
            EXPECT_EQ(narrow, QSizeF(160, 34));
        }
    }
    design.accessibility.scale = 1.0;
    // An empty title keeps the height and the padding.
    EXPECT_EQ(NemiChip::chipSize(design.context, QString(), std::nullopt, NemiChipStyle::outline(), 1e6), QSizeF(24, 34));
}

TEST_F(ChipsAndSurfacesTest, ABadgeIsRoundForOneDigitAndWiderForMore)
{
    NemiBadge one(design.context, QStringLiteral("3"));
    EXPECT_EQ(one.sizeHint(), QSize(22, 22));
    NemiBadge three(design.context, QStringLiteral("128"));
    EXPECT_GT(three.sizeHint().width(), 22);
    EXPECT_EQ(three.sizeHint().height(), 22);
    // Digits share one width, so a count keeps its size as it changes.
    EXPECT_EQ(NemiBadge(design.context, QStringLiteral("11")).sizeHint(), NemiBadge(design.context, QStringLiteral("88")).sizeHint());
}

TEST_F(ChipsAndSurfacesTest, ASelectedCardHasATwoPointBrandBorderInsideItsEdge)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor brand = toQColor(NemiPalette::brandFill, scheme);
        const QColor paper = toQColor(NemiPalette::bgElevated, scheme);
        for (const NemiCardKind kind : {NemiCardKind::hero, NemiCardKind::row}) {
            const auto selected = gallery::renderCard(design.context, kind, true, std::nullopt, scheme);
            const QRectF edge = selected.pill;
            const double y = edge.center().y();
            EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, QPointF(edge.left(), y)), brand, 3));
            EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, QPointF(edge.left() + 1, y)), brand, 3));
            EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, QPointF(edge.left() + 2, y)), paper, 3));
            // Rounded by the kind's radius: the very corner is background.
            EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, edge.topLeft() + QPointF(2, 2)), gallery::backdrop(scheme), 3));
            const auto plain = gallery::renderCard(design.context, kind, false, std::nullopt, scheme);
            EXPECT_FALSE(test::closeTo(test::pixelAt(plain.image, QPointF(edge.left() + 1, y)), brand, 40));
            // No elevation, no shadow and no room kept for one; with one, a
            // shadow below the paper.
            EXPECT_EQ(plain.image.size(), plain.pill.size().toSize());
            const auto raised = gallery::renderCard(design.context, kind, false, NemiElevation::e2, scheme);
            const QPointF below(raised.pill.center().x(), raised.pill.bottom() + 2);
            EXPECT_FALSE(test::closeTo(test::pixelAt(raised.image, below), gallery::backdrop(scheme), 3));
        }
    }
}

TEST_F(ChipsAndSurfacesTest, BubblesHaveTheirTailCornerOnTheirSpeakersSide)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const NemiBubbleRole role : {NemiBubbleRole::you, NemiBubbleRole::nemi}) {
            QWidget stage;
            stage.setAttribute(Qt::WA_DontShowOnScreen);
            design.system.set(scheme);
            auto* text = new NemiText(design.context, QStringLiteral("Tidy my Downloads folder."), NemiTextStyle::body);
            auto* bubble = new NemiBubble(design.context, role, text, &stage);
            bubble->resize(300, bubble->heightForWidth(300));
            stage.resize(bubble->size());
            QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(gallery::backdrop(scheme));
            stage.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QRectF r = bubble->bubbleRect();
            // Five points in from a corner lies inside the tight tail corner
            // and outside a round one: filled like the bubble's middle at
            // that height, or not.
            const bool tailAtBottom = role == NemiBubbleRole::you;
            const auto filled = [&](QPointF corner) {
                return test::closeTo(test::pixelAt(image, corner), test::pixelAt(image, QPointF(r.center().x(), corner.y())), 6);
            };
            EXPECT_EQ(filled(r.topLeft() + QPointF(5, 5)), !tailAtBottom);
            EXPECT_EQ(filled(r.bottomRight() + QPointF(-6, -6)), tailAtBottom);
            EXPECT_FALSE(filled(r.topRight() + QPointF(-6, 5)));
            // The user's bubble on the deep gradient, Nemi's on paper.
            const QColor middle = test::pixelAt(image, QPointF(r.left() + 6, r.center().y()));
            if (tailAtBottom) {
                const auto stops = gradientColors(NemiGradient::deepPill, scheme);
                EXPECT_TRUE(test::closeTo(middle, test::blend(toQColor(stops.back().color), toQColor(stops.front().color), 0.5), 8))
                    << middle;
            } else {
                EXPECT_TRUE(test::closeTo(middle, toQColor(NemiPalette::bgElevated, scheme), 2)) << middle;
            }
            // The content takes the speaker's text colour.
            EXPECT_EQ(text->palette().color(QPalette::WindowText), toQColor(bubbleLook(role).textColor, scheme));
        }
    }
}

TEST_F(ChipsAndSurfacesTest, TheFlowLayoutWrapsWidgetsByTheWidthItIsGiven)
{
    QWidget box;
    auto* flow = new NemiFlowLayout(8, 6, &box);
    std::vector<QWidget*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget;
        child->setFixedSize(40, 20);
        flow->addWidget(child);
        children.push_back(child);
    }
    auto* hidden = new QWidget;
    hidden->setFixedSize(500, 90);
    flow->addWidget(hidden);
    hidden->hide();
    EXPECT_EQ(flow->sizeHint(), QSize(136, 20));
    EXPECT_EQ(flow->heightForWidth(136), 20);
    EXPECT_EQ(flow->heightForWidth(135), 46);
    EXPECT_EQ(flow->minimumSize(), QSize(40, 20));

    flow->setGeometry(QRect(0, 0, 135, 46));
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(children[1]->geometry(), QRect(48, 0, 40, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 26, 40, 20));

    // A text wider than the line is offered the line and wraps in it.
    auto* text = new NemiText(design.context,
        QStringLiteral("Nemi can move, copy and rename files, and empties the Trash when you ask."), NemiTextStyle::body);
    flow->addWidget(text);
    const int oneLine = text->sizeHint().height();
    flow->setGeometry(QRect(0, 0, 135, flow->heightForWidth(135)));
    EXPECT_EQ(text->width(), 135);
    EXPECT_GT(text->height(), 2 * oneLine);
}

TEST_F(ChipsAndSurfacesTest, TheBackgroundDriftsOnlyInAnActiveWindowWithMotion)
{
    QWidget window;
    window.resize(400, 300);
    NemiBackground* background = NemiBackground::behind(design.context, window, true);
    EXPECT_EQ(background->geometry(), window.rect());
    EXPECT_TRUE(background->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(background->isDrifting());
    EXPECT_FALSE(background->time().has_value());

    window.show();
    EXPECT_FALSE(background->isDrifting());
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return background->isDrifting(); }, 2000));
    EXPECT_TRUE(background->time().has_value());
    window.resize(500, 320);
    EXPECT_EQ(background->size(), QSize(500, 320));

    // Reduced motion stops it at its next redraw, at rest.
    design.accessibility.reduces = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !background->isDrifting(); }, 2000));
    EXPECT_FALSE(background->time().has_value());
    design.accessibility.reduces = false;

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isActiveWindow(); }, 2000));
    EXPECT_FALSE(background->isDrifting());

    // Without blobs there is nothing to move.
    QWidget plainWindow;
    NemiBackground* plain = NemiBackground::behind(design.context, plainWindow, false);
    plainWindow.show();
    QApplication::setActiveWindow(&plainWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plainWindow.isActiveWindow(); }, 2000));
    EXPECT_FALSE(plain->isDrifting());
}

TEST_F(ChipsAndSurfacesTest, TheBackgroundIsASoftGradientOrOnePlainColour)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        const QSize size(200, 100);
        const auto draw = [&](bool blobs) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            NemiBackground::paint(painter, QRectF(QPointF(), size), design.context, blobs, std::nullopt);
            return image;
        };
        const auto stops = gradientColors(NemiGradient::backgroundSoft, scheme);
        const QImage soft = draw(false);
        EXPECT_TRUE(test::closeTo(test::pixelAt(soft, QPointF(100, 0)), toQColor(stops.front().color), 2));
        EXPECT_TRUE(test::closeTo(test::pixelAt(soft, QPointF(100, 99)), toQColor(stops.back().color), 2));
        // The blobs tint it, most near blob 0's resting centre.
        const QImage blobs = draw(true);
        EXPECT_FALSE(test::closeTo(test::pixelAt(blobs, QPointF(20, 8)), test::pixelAt(soft, QPointF(20, 8)), 4));

        design.accessibility.transparencyReduced = true;
        const QColor bg = toQColor(NemiPalette::bg, scheme);
        for (const QPointF at : {QPointF(20, 8), QPointF(100, 99)}) {
            EXPECT_EQ(test::pixelAt(draw(true), at), bg);
        }
        design.accessibility.transparencyReduced = false;
    }
}

} // namespace
} // namespace nemi
