#include "agent/ApprovalState.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalCountdownView.h"
#include "ui/approval/RevealBox.h"
#include "ui/design/MotionTimeline.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace nemi {
namespace {

using std::chrono::milliseconds;

class ApprovalCardMotionTest : public ::testing::Test {
public:
    void SetUp() override { test::designApplication(); }

    ApprovalCardView& make(const QString& preview = QStringLiteral("list_dir path=~/Documents"))
    {
        auto* state = new ApprovalState(ApprovalTier::normal, preview, 60, design.timers.now());
        card = std::make_unique<ApprovalCardView>(design.context, state, false, ApprovalCardView::Actions{});
        card->show();
        return *card;
    }

    // Runs the clock a frame at a time while the card moves, checking the
    // card after every frame, without the event loop ever turning.
    void frames(const std::function<void()>& check)
    {
        for (int frame = 0; frame < 200 && (card->detailsReveal().isMoving() || card->noticeReveal().isMoving());
             ++frame) {
            design.timers.advance(MotionTimeline::frameInterval);
            check();
        }
        EXPECT_FALSE(card->detailsReveal().isMoving() || card->noticeReveal().isMoving());
    }

    test::TestDesign design;
    std::unique_ptr<ApprovalCardView> card;
};

QRect boxIn(const ApprovalCardView& card, const QWidget& widget)
{
    return QRect(widget.mapTo(&card, QPoint(0, 0)), widget.size());
}

// Every row stands where the card's layout puts it at the card's height: the
// details' room, the buttons a row's spacing below it, the notice's room
// below the hint line and the paper's padding below that.
void expectLaidOut(const ApprovalCardView& card)
{
    EXPECT_EQ(card.height(), card.fittingHeight());
    const QRect details = boxIn(card, card.detailsReveal());
    EXPECT_EQ(details.height(), card.detailsReveal().heightForWidth(details.width()));
    const QRect buttons = boxIn(card, *card.approveButton().parentWidget());
    EXPECT_EQ(buttons.top(), details.bottom() + 1 + 16);
    const QRect hint = boxIn(card, card.hintLine());
    const QRect notice = boxIn(card, card.noticeReveal());
    EXPECT_EQ(notice.top(), hint.bottom() + 1);
    EXPECT_EQ(notice.height(), card.noticeReveal().heightForWidth(notice.width()));
    EXPECT_NEAR(card.paperRect().bottom(), notice.bottom() + 1 + 24, 1);
}

TEST_F(ApprovalCardMotionTest, WhatComesInOpensItsRoomFrameByFrameWithEveryRowInPlace)
{
    enum class Part { details, notice };
    for (const bool reduced : {false, true}) {
        for (const Part part : {Part::details, Part::notice}) {
            SCOPED_TRACE(std::string(part == Part::details ? "details" : "notice") + (reduced ? ", reduced motion" : ""));
            design.accessibility.reduces = reduced;
            ApprovalCardView& shown = make();
            RevealBox& reveal = part == Part::details ? shown.detailsReveal() : shown.noticeReveal();
            const int closed = shown.height();
            QSignalSpy fits(&shown, &ApprovalCardView::fittingHeightChanged);
            if (part == Part::details) {
                shown.state().setDetailsOpen(true);
            } else {
                shown.state().showClickNotice(ApprovalState::clickNoticeText());
            }
            const int room = (part == Part::details ? 8 + ApprovalCardView::detailsMinimum
                                                    : 16 + shown.clickNotice().heightForWidth(reveal.width()));
            EXPECT_TRUE(reveal.content().isVisibleTo(&shown));
            EXPECT_EQ(reveal.presence(), 0);
            // Under reduced motion nothing moves: the room is there at once
            // and the part only fades in.
            EXPECT_EQ(shown.height(), reduced ? closed + room : closed);
            expectLaidOut(shown);
            int last = shown.height();
            frames([&] {
                expectLaidOut(shown);
                EXPECT_GE(shown.height(), last);
                last = shown.height();
                EXPECT_EQ(shown.chevronTurn(), part == Part::details && !reduced ? reveal.presence() : 0.0);
            });
            EXPECT_EQ(reveal.presence(), 1);
            EXPECT_EQ(shown.height(), closed + room);
            // The panel followed every frame that changed the height.
            ASSERT_FALSE(fits.isEmpty());
            EXPECT_EQ(fits.last().at(0).toInt(), closed + room);
            EXPECT_GT(fits.count(), reduced ? 0 : 5);
            EXPECT_EQ(reveal.content().graphicsEffect(), nullptr);

            if (part == Part::details) {
                // Closing runs the other way; under reduced motion the box
                // fades out in its room, which then closes at once.
                shown.state().setDetailsOpen(false);
                frames([&] {
                    expectLaidOut(shown);
                    EXPECT_LE(shown.height(), last);
                    last = shown.height();
                    if (reduced && reveal.isMoving()) {
                        EXPECT_EQ(shown.height(), closed + room);
                    }
                });
                EXPECT_EQ(shown.height(), closed);
                EXPECT_FALSE(reveal.content().isVisibleTo(&shown));
                EXPECT_EQ(shown.chevronTurn(), 0);
            }
        }
    }
}

TEST_F(ApprovalCardMotionTest, AChangeOfMindTurnsTheDetailsRoundFromWhereTheyAre)
{
    ApprovalCardView& shown = make();
    const int closed = shown.height();
    shown.state().setDetailsOpen(true);
    design.timers.advance(milliseconds(96));
    const int partway = shown.height();
    const double presence = shown.detailsReveal().presence();
    ASSERT_GT(presence, 0.1);
    ASSERT_LT(presence, 0.9);
    shown.state().setDetailsOpen(false);
    EXPECT_EQ(shown.height(), partway);
    EXPECT_EQ(shown.detailsReveal().presence(), presence);
    frames([&] { expectLaidOut(shown); });
    EXPECT_EQ(shown.height(), closed);
}

TEST_F(ApprovalCardMotionTest, TheAnswersChipFadesIn)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        design.accessibility.reduces = reduced;
        ApprovalCardView& shown = make();
        EXPECT_EQ(shown.chip().graphicsEffect(), nullptr);
        shown.state().setOutcome(ApprovalOutcome::approved);
        EXPECT_EQ(shown.chip().title(), QStringLiteral("Approved"));
        EXPECT_NE(shown.chip().graphicsEffect(), nullptr);
        design.timers.advance(milliseconds(200));
        EXPECT_EQ(shown.chip().graphicsEffect(), nullptr);
    }
}

TEST_F(ApprovalCardMotionTest, TheDetailsButtonSaysWhetherTheDetailsAreShownAsItsValue)
{
    ApprovalCardView& shown = make();
    NemiPillButton& details = shown.detailsButton();
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&details);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Details"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("Hidden"));
    EXPECT_EQ(spoken->text(QAccessible::Description), QStringLiteral("Shows the technical text of this request."));

    details.click();
    EXPECT_TRUE(shown.state().detailsOpen());
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("Shown"));
    EXPECT_EQ(spoken->text(QAccessible::Description), QStringLiteral("Shows the technical text of this request."));
}

// The rightmost column of the countdown's picture that shows its words.
int wordsEnd(ApprovalCountdownView& countdown)
{
    const QImage picture = countdown.grab().toImage();
    const QColor blank = picture.pixelColor(picture.width() - 1, 0);
    for (int x = picture.width() - 1; x > countdown.ringRect().right(); --x) {
        for (int y = 0; y < picture.height(); ++y) {
            const QColor colour = picture.pixelColor(x, y);
            if (std::abs(colour.red() - blank.red()) + std::abs(colour.green() - blank.green())
                    + std::abs(colour.blue() - blank.blue()) + std::abs(colour.alpha() - blank.alpha())
                > 120) {
                return x;
            }
        }
    }
    return -1;
}

TEST_F(ApprovalCardMotionTest, TheCountdownsDigitsKeepTheirPlacesAsTheyCount)
{
    ApprovalCardView& shown = make();
    ApprovalCountdownView& countdown = shown.countdown();
    design.timers.advance(std::chrono::seconds(49));
    ASSERT_EQ(countdown.label(), QStringLiteral("Auto-deny in 11 s"));
    const int at11 = wordsEnd(countdown);
    design.timers.advance(std::chrono::seconds(1));
    ASSERT_EQ(countdown.label(), QStringLiteral("Auto-deny in 10 s"));
    const int at10 = wordsEnd(countdown);
    EXPECT_GT(at11, countdown.ringRect().right() + 40);
    EXPECT_EQ(at10, at11);
}

} // namespace
} // namespace nemi
