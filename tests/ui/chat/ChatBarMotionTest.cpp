// How the chat bar moves, stepped on the design's manual timers: the whole
// as it comes and goes (with and without a compositor), the card's height,
// the parts that come and go, the bar's height as the draft empties, and
// each under reduced motion; and the quiet buttons' size.

#include "ui/chat/ChatBarDrag.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/NoticePill.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/TransitionEffect.h"

#include "support/design/DesignApplication.h"
#include "ui/chat/ChatBarHarness.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace nemi {
namespace {

// A part's look as its motion draws it: at rest, whole.
struct Look {
    double opacity = 1;
    double scale = 1;
};

Look lookOf(const QWidget* part)
{
    const auto* effect = part ? dynamic_cast<const TransitionEffect*>(part->graphicsEffect()) : nullptr;
    return effect ? Look{effect->opacity(), effect->scale()} : Look{};
}

ChatBarRow row(const char* id, ChatBarRow::Role role, const char* text)
{
    return ChatBarRow{.id = QString::fromUtf8(id), .role = role, .text = QString::fromUtf8(text)};
}

class ChatBarMotionTest : public ::testing::Test {
public:
    ChatBarController& bar() { return chat.bar(); }
    ChatBarSurface& surface() { return bar().view()->surface(); }

    // Shown with a compositor (or not), the card expanded, and settled.
    ChatBarSurface& open(bool compositing = true)
    {
        chat.compositor.setRunning(compositing);
        bar().show(std::nullopt);
        bar().state().setExpanded(true);
        chat.advance(2s);
        return surface();
    }

    void advance(std::chrono::milliseconds by) { chat.advance(by); }

    // The snapshot with its rows, chips and notice as given.
    void show(std::vector<ChatBarRow> rows, std::vector<ChatToolChip> chips = {},
        std::optional<ChatBarNotice> notice = std::nullopt)
    {
        ChatBarSnapshot snapshot = surface().snapshot();
        snapshot.rows = std::move(rows);
        snapshot.chips = std::move(chips);
        snapshot.notice = notice;
        surface().setSnapshot(snapshot);
    }

    QApplication& app = test::designApplication();
    test::ChatBarHarness chat;
};

TEST_F(ChatBarMotionTest, TheBarSpringsUpFromItsBottomEdgeAsItFadesInAndBackAsItGoes)
{
    const struct {
        const char* name;
        bool compositing;
        bool reduces;
        // Where the whole starts as it comes, and ends as it goes.
        Look withdrawn;
    } cases[] = {
        {"composited", true, false, {0, 0.9}},
        {"no compositor: nothing is see-through, so it only scales", false, false, {1, 0.9}},
        {"reduced motion: it only fades", true, true, {0, 1}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        test::ChatBarHarness fresh;
        fresh.compositor.setRunning(each.compositing);
        fresh.design.accessibility.reduces = each.reduces;
        ChatBarController& controller = fresh.bar();
        controller.show(std::nullopt);
        ChatBarSurface& shown = controller.view()->surface();
        const auto look = [&] {
            const TransitionEffect* effect = shown.presenceEffect();
            return effect ? Look{effect->opacity(), effect->scale()} : Look{};
        };
        fresh.advance(0ms);
        EXPECT_DOUBLE_EQ(look().opacity, each.withdrawn.opacity);
        EXPECT_DOUBLE_EQ(look().scale, each.withdrawn.scale);

        fresh.advance(48ms);
        EXPECT_GT(shown.presence(), 0.0);
        EXPECT_LT(shown.presence(), 1.0);
        if (each.withdrawn.scale < 1) {
            EXPECT_GT(look().scale, 0.9);
            EXPECT_LT(look().scale, 1.0);
            // The window takes clicks and, uncomposited, shows only where the
            // scaled bar is drawn.
            const QRect whole = shown.barRect();
            EXPECT_LT(shown.drawnRegion().boundingRect().width(), whole.width());
            EXPECT_EQ(shown.drawnRegion().boundingRect().bottom(), whole.bottom()) << "it scales about its bottom edge";
        }
        if (each.compositing) {
            EXPECT_GT(look().opacity, 0.0);
        } else {
            EXPECT_EQ(look().opacity, 1.0) << "never see-through without a compositor";
        }

        fresh.advance(2s);
        EXPECT_EQ(shown.presenceEffect(), nullptr) << "at rest it draws directly";
        EXPECT_EQ(shown.presence(), 1.0);
        EXPECT_EQ(shown.drawnRegion().boundingRect(), shown.barRect());

        controller.hide();
        fresh.advance(48ms);
        EXPECT_LT(shown.presence(), 1.0);
        EXPECT_LT(look().scale, each.withdrawn.scale < 1 ? 1.0 : 1.0 + 1e-9);
        fresh.advance(controller.hideDelay());
        EXPECT_FALSE(controller.panel()->isVisible());
        if (each.compositing) {
            EXPECT_LT(look().opacity, 0.05) << "all but gone as the panel goes";
        }
    }
}

TEST_F(ChatBarMotionTest, TheCardsHeightSpringsToItsRowsAndUnderReducedMotionMovesAtOnce)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        test::ChatBarHarness fresh;
        fresh.compositor.setRunning(true);
        fresh.design.accessibility.reduces = reduces;
        fresh.bar().show(std::nullopt);
        fresh.bar().state().setExpanded(true);
        fresh.advance(2s);
        ChatBarSurface& shown = fresh.bar().view()->surface();
        ChatBarSnapshot snapshot = shown.snapshot();
        snapshot.rows = {row("m1", ChatBarRow::Role::you, "Tidy my desktop")};
        shown.setSnapshot(snapshot);
        fresh.advance(2s);
        ASSERT_TRUE(shown.cardRect());
        const int before = shown.cardRect()->height();
        const int panelBefore = shown.contentHeight();

        snapshot.rows.push_back(row("m2", ChatBarRow::Role::nemi,
            "I moved nine files into a folder called Desktop, "
            "sorted by kind, and left the rest."));
        shown.setSnapshot(snapshot);
        const int after = shown.transcript() ? shown.cardRect()->height() : 0;
        EXPECT_GT(shown.contentHeight(), panelBefore) << "the panel grows at once for what comes";
        if (reduces) {
            EXPECT_GT(after, before) << "nothing moves under reduced motion";
            EXPECT_FALSE(shown.isMoving());
            continue;
        }
        EXPECT_EQ(after, before) << "it starts where it was";
        EXPECT_EQ(shown.cardRect()->bottom(), shown.barRect().top() - ChatBarSurface::stackSpacing - 1);
        fresh.advance(96ms);
        const int middle = shown.cardRect()->height();
        EXPECT_GT(middle, before);
        fresh.advance(2s);
        const int settled = shown.cardRect()->height();
        EXPECT_GT(settled, middle);
        EXPECT_FALSE(shown.isMoving());
        EXPECT_EQ(shown.contentHeight(), shown.barRect().bottom() + 1 - shown.cardRect()->top());
    }
}

TEST_F(ChatBarMotionTest, APartThatComesGrowsInAsItFadesInAndUnderReducedMotionOnlyFades)
{
    // Each change brings one part, found once it is there.
    const struct {
        const char* name;
        std::function<void(ChatBarMotionTest&)> change;
        std::function<QWidget*(ChatBarSurface&)> part;
        // Chips fade; the rest grow too.
        bool grows;
    } cases[] = {
        {"the card", [](ChatBarMotionTest& t) { t.show({row("m1", ChatBarRow::Role::you, "Hello")}); },
            [](ChatBarSurface& s) { return s.card(); }, true},
        {"the notice",
            [](ChatBarMotionTest& t) { t.show({}, {}, ChatBarNotice::cannotReach(ChatBarNotice::Retry::send)); },
            [](ChatBarSurface& s) -> QWidget* { return s.notice(); }, true},
        {"a transcript row",
            [](ChatBarMotionTest& t) {
                t.show({row("m1", ChatBarRow::Role::you, "Hello")});
                t.advance(2s);
                t.show({row("m1", ChatBarRow::Role::you, "Hello"), row("m2", ChatBarRow::Role::nemi, "Hi there.")});
            },
            [](ChatBarSurface& s) -> QWidget* {
                return s.transcript() && s.transcript()->rowViews().size() == 2 ? s.transcript()->rowViews().back()
                                                                                : nullptr;
            },
            true},
        {"the chips",
            [](ChatBarMotionTest& t) {
                t.show({row("m1", ChatBarRow::Role::you, "Hello")});
                t.advance(2s);
                t.show({row("m1", ChatBarRow::Role::you, "Hello")},
                    {{0, QStringLiteral("folder.fill"), QStringLiteral("Moved a.txt"), ChatToolChip::Status::done}});
            },
            [](ChatBarSurface& s) -> QWidget* {
                return s.chips().empty() ? nullptr : s.chips().front()->parentWidget();
            },
            false},
        {"the stop button", [](ChatBarMotionTest& t) { t.chat.harness.model->agentChanged(AnimationName::thinking); },
            [](ChatBarSurface& s) -> QWidget* { return &s.trailing(); }, true},
    };
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    for (const bool reduces : {false, true}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.name) + (reduces ? ", reduced motion" : ""));
            chat.controller.reset();
            chat.harness.model->agentChanged(std::nullopt);
            chat.design.accessibility.reduces = reduces;
            open();
            each.change(*this);
            const QPointer<QWidget> part = each.part(surface());
            ASSERT_NE(part, nullptr);
            const double first = each.grows && !reduces ? 0.9 : 1.0;
            EXPECT_EQ(lookOf(part).opacity, 0.0);
            EXPECT_DOUBLE_EQ(lookOf(part).scale, first);
            EXPECT_TRUE(part->isVisible());

            advance(48ms);
            EXPECT_GT(lookOf(part).opacity, 0.0);
            EXPECT_LT(lookOf(part).opacity, 1.0);
            if (first < 1) {
                EXPECT_GT(lookOf(part).scale, 0.9);
                EXPECT_LT(lookOf(part).scale, 1.0);
            } else {
                EXPECT_EQ(lookOf(part).scale, 1.0);
            }

            advance(2s);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->graphicsEffect(), nullptr) << "at rest it draws directly";
            EXPECT_TRUE(part->isVisible());
        }
    }
}

TEST_F(ChatBarMotionTest, APartThatGoesShrinksOutWhereItStoodAndIsThenDeleted)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    const struct {
        const char* name;
        std::function<QWidget*(ChatBarMotionTest&)> shown;
        std::function<void(ChatBarMotionTest&)> change;
    } cases[] = {
        {"the card",
            [](ChatBarMotionTest& t) {
                t.show({row("m1", ChatBarRow::Role::you, "Hello")});
                return t.surface().card();
            },
            [](ChatBarMotionTest& t) { t.show({}); }},
        {"the notice",
            [](ChatBarMotionTest& t) -> QWidget* {
                t.show({}, {}, ChatBarNotice::signIn());
                return t.surface().notice();
            },
            [](ChatBarMotionTest& t) { t.show({}); }},
        {"the send button, as stop takes its place",
            [](ChatBarMotionTest& t) -> QWidget* { return &t.surface().trailing(); },
            [](ChatBarMotionTest& t) { t.chat.harness.model->agentChanged(AnimationName::working); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        chat.controller.reset();
        chat.harness.model->agentChanged(std::nullopt);
        open();
        const QPointer<QWidget> part = each.shown(*this);
        advance(2s);
        ASSERT_NE(part, nullptr);
        // Where it stands over the bar's bottom edge, which stays on screen as
        // the panel grows or shrinks at its top.
        const auto where = [&] { return part->geometry().translated(0, -surface().barRect().bottom()); };
        const QRect stood = where();
        each.change(*this);
        ASSERT_NE(part, nullptr) << "it goes, not vanishes";
        EXPECT_EQ(where(), stood);
        EXPECT_TRUE(part->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it takes no more clicks";
        advance(48ms);
        ASSERT_NE(part, nullptr);
        EXPECT_LT(lookOf(part).opacity, 1.0);
        EXPECT_LT(lookOf(part).scale, 1.0);
        advance(2s);
        EXPECT_EQ(part, nullptr);
    }
}

TEST_F(ChatBarMotionTest, TheBarSettlesToItsHeightAsTheDraftEmptiesAndTheSendButtonSettlesIntoItsLook)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        chat.controller.reset();
        chat.harness.model->agentChanged(std::nullopt);
        chat.design.accessibility.reduces = reduces;
        ChatBarSurface& shown = open();
        const int oneLine = shown.barRect().height();

        bar().state().setDraft(QStringLiteral("Three\nlines\nof it"));
        EXPECT_NE(shown.trailing().findChild<FadingLook*>(), nullptr)
            << "the send button's old look fades out over its new one";
        advance(2s);
        EXPECT_EQ(shown.trailing().findChild<FadingLook*>(), nullptr);
        const int threeLines = shown.barRect().height();
        ASSERT_GT(threeLines, oneLine);

        bar().state().setDraft(QString());
        const int first = shown.barRect().height();
        advance(48ms);
        const int middle = shown.barRect().height();
        EXPECT_EQ(shown.barRect().bottom(), shown.height() - ChatBarSurface::margin - 1) << "on its bottom edge";
        advance(2s);
        EXPECT_EQ(shown.barRect().height(), oneLine);
        if (reduces) {
            EXPECT_EQ(first, oneLine) << "nothing moves under reduced motion";
            continue;
        }
        EXPECT_EQ(first, threeLines) << "it starts where it was";
        EXPECT_LT(middle, threeLines);
        EXPECT_GT(middle, oneLine);
    }
}

// Each shape sent to the window server costs a request and a repaint of the
// panel: parts that move together are laid out, and their region made, once
// a frame.
TEST_F(ChatBarMotionTest, PartsMovingTogetherMakeTheDrawnRegionOnceAFrame)
{
    ChatBarSurface& shown = open();
    chat.harness.model->replyChanged(QStringLiteral("Hi there."));
    advance(2s);
    ASSERT_TRUE(shown.cardRect());
    int made = 0;
    QObject::connect(&shown, &ChatBarSurface::shapeChanged, [&] { ++made; });
    // The card grows by a longer reply as the bar grows by two lines.
    bar().state().setDraft(QStringLiteral("Three\nlines\nof it"));
    chat.harness.model->replyChanged(QStringLiteral("Hi there. I moved nine files into a folder called Desktop, "
                                                    "sorted by kind, and left the rest where they were."));
    const int barFrom = shown.barRect().height();
    const int cardFrom = shown.cardRect()->height();
    int frames = 0;
    for (; shown.isMoving() && frames < 60; ++frames) {
        made = 0;
        advance(16ms);
        EXPECT_LE(made, 1) << "frame " << frames;
    }
    EXPECT_GT(shown.barRect().height(), barFrom);
    EXPECT_GT(shown.cardRect()->height(), cardFrom);
    EXPECT_GT(frames, 4) << "they moved together for a while";
}

TEST_F(ChatBarMotionTest, TheQuietButtonsAre32WideAnd44HighForClicksAndTheFieldHasTheRoom)
{
    ChatBarSurface& shown = open();
    for (ChatBarQuietButton* quiet : {&shown.moreButton(), &shown.closeButton()}) {
        SCOPED_TRACE(quiet->accessibleName().toStdString());
        const QRect frame = quiet->geometry().marginsRemoved(ChatBarQuietButton::overdrawMargins());
        EXPECT_EQ(frame.size(), QSize(32, 44));
        EXPECT_EQ(frame.bottom(), shown.barRect().bottom() - 2) << "on the bar's bottom padding";
        EXPECT_EQ(quiet->circleRect().translated(quiet->pos()).toRect(), QRect(frame.left(), frame.top() + 6, 32, 32));
    }
    // Grip 20, two quiet buttons of 32, the send button, four gaps of 4 and
    // 6 each side, of 360.
    const int send = shown.trailing().frameSizeHint().width();
    EXPECT_EQ(shown.field().width(), 360 - 12 - 20 - 32 - 32 - send - 16);
    const QRect more = shown.moreButton().geometry().marginsRemoved(ChatBarQuietButton::overdrawMargins());
    const QRect close = shown.closeButton().geometry().marginsRemoved(ChatBarQuietButton::overdrawMargins());
    EXPECT_EQ(close.left() - more.right() - 1, 4);
    EXPECT_EQ(shown.field().geometry().right() + 1 + 4, more.left());

    // A click in the ring's room beside the circle is no click.
    int closes = 0;
    QObject::connect(&shown.closeButton(), &QAbstractButton::clicked, [&] { ++closes; });
    QTest::mouseClick(&shown.closeButton(), Qt::LeftButton, {}, QPoint(2, 22));
    EXPECT_EQ(closes, 0);
    QTest::mouseClick(&shown.closeButton(), Qt::LeftButton, {}, QPoint(20, 2));
    EXPECT_EQ(closes, 1) << "all 44 points of its height take clicks";
}

} // namespace
} // namespace nemi
