#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarPhase.h"
#include "core/chat/ChatBarPosition.h"
#include "core/chat/ChatBarTranscript.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>

namespace nemi {

void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << ")";
}

namespace {

// A laptop screen: a 25-point panel at the bottom.
const ChatBarDisplay laptop{QStringLiteral("laptop"), {0, 0, 1440, 900}, {0, 25, 1440, 875}};

// The spots as the settings keep them.
struct Spots {
    QVariant stored;
    int writes = 0;

    ChatBarSpots spots()
    {
        return ChatBarSpots([this] { return stored; },
            [this](const QVariant& value) {
                stored = value;
                ++writes;
            });
    }
};

TEST(ChatBarPosition, OpensOverTheHomeOnItsDisplayElseAtTheBottomCentreAndKeepsOnScreen)
{
    const struct {
        const char* label;
        std::optional<Vec2> home;
        ChatBarAnchor anchor;
        Rect frame;
    } cases[] = {
        // The inset lifts the start point's 8 points to 16 above the panel.
        {"no home", std::nullopt, {540, 41}, {492, -7, 456, 144}},
        {"home on another display", Vec2{2000, 300}, {540, 41}, {492, -7, 456, 144}},
        {"home on this display", Vec2{300, 200}, {120, 208}, {72, 160, 456, 144}},
        {"home at the left edge", Vec2{20, 200}, {16, 208}, {-32, 160, 456, 144}},
        {"home at the top", Vec2{700, 899}, {520, 836}, {472, 788, 456, 144}},
    };
    for (const auto& c : cases) {
        Spots stored;
        ChatBarPosition position(stored.spots());
        EXPECT_EQ(position.open(laptop, c.home), c.frame) << c.label;
        EXPECT_EQ(position.anchor(), c.anchor) << c.label;
        EXPECT_EQ(position.ownFrame(), c.frame) << c.label;
        EXPECT_EQ(stored.writes, 0) << c.label << ": opening remembers nothing";
    }
}

TEST(ChatBarPosition, TheCardLimitFollowsTheRoomAboveTheAnchor)
{
    Spots stored;
    ChatBarPosition position(stored.spots());
    EXPECT_EQ(position.maxCardHeight(), 300) << "without a display";
    position.open(laptop, std::nullopt);
    EXPECT_EQ(position.maxCardHeight(), 300);
    position.open(laptop, Vec2{700, 592});
    ASSERT_EQ(position.anchor().bottom, 600);
    EXPECT_EQ(position.maxCardHeight(), 96) << "900 - 16 - 600 - 200 is 84, raised to 96";
    position.open(laptop, Vec2{700, 392});
    EXPECT_EQ(position.maxCardHeight(), 284);
}

TEST(ChatBarPosition, TallContentStaysOnScreenWhileTheAnchorIsKept)
{
    Spots stored;
    ChatBarPosition position(stored.spots());
    EXPECT_EQ(position.resize(200), std::nullopt) << "no display yet";
    EXPECT_EQ(position.contentHeight(), 200) << "the height is kept all the same";
    position.resize(48);
    position.open(laptop, Vec2{700, 828});
    ASSERT_EQ(position.anchor().bottom, 836);
    EXPECT_EQ(position.resize(400), (Rect{472, 484 - 48, 456, 496})) << "884 - 400: the inset's top less the content";
    EXPECT_EQ(position.anchor().bottom, 836);
    EXPECT_EQ(position.resize(48), (Rect{472, 788, 456, 144}));
}

TEST(ChatBarPosition, ARememberedSpotBeatsTheHomeAndOnlyTwoNumbersCount)
{
    const auto spotOf = [](const QVariant& entry) {
        Spots stored{QVariantMap{{laptop.id, entry}}};
        ChatBarPosition position(stored.spots());
        position.open(laptop, Vec2{300, 200});
        return position.anchor();
    };
    const ChatBarAnchor home{120, 208};
    EXPECT_EQ(spotOf(QVariantList{900.0, 500.0}), (ChatBarAnchor{900, 500}));
    EXPECT_EQ(spotOf(QVariantList{2000, -50}), (ChatBarAnchor{1064, 41})) << "a spot is kept on screen";
    EXPECT_EQ(spotOf(QVariantList{10.0}), home);
    EXPECT_EQ(spotOf(QVariantList{1.0, 2.0, 3.0}), home);
    EXPECT_EQ(spotOf(QVariantList{QStringLiteral("900"), 500.0}), home);
    EXPECT_EQ(spotOf(QStringLiteral("900,500")), home);
    EXPECT_EQ(spotOf(QVariant()), home);
}

TEST(ChatBarPosition, ANarrowDisplayGetsTheBarAtItsLeftInset)
{
    Spots stored;
    ChatBarPosition position(stored.spots());
    const ChatBarDisplay narrow{QStringLiteral("narrow"), {100, 0, 380, 600}, {100, 0, 380, 600}};
    position.open(narrow, Vec2{400, 300});
    EXPECT_EQ(position.anchor().left, 116);
}

TEST(ChatBarPosition, ADragBecomesTheDisplaysSpotButOurOwnMovesDoNot)
{
    Spots stored;
    ChatBarPosition position(stored.spots());
    const Rect opened = position.open(laptop, std::nullopt);

    EXPECT_FALSE(position.moved({600, 300, 456, 144}, laptop)) << "no drag under way";
    position.startDrag();
    EXPECT_FALSE(position.moved({opened.x + 0.9, opened.y - 0.9, opened.w, opened.h + 0.5}, laptop))
        << "a frame within 1 point of our own is no drag";
    EXPECT_EQ(position.dragEnded(), std::nullopt) << "a drag without a move";
    EXPECT_EQ(stored.writes, 0);

    position.startDrag();
    EXPECT_TRUE(position.moved({opened.x + 1, opened.y, opened.w, opened.h}, laptop));
    EXPECT_TRUE(position.moved({1300, 820, 456, 144}, std::nullopt)) << "no display: the current one";
    EXPECT_EQ(position.anchor(), (ChatBarAnchor{1348, 868})) << "not kept on screen while held";
    EXPECT_EQ(position.dragEnded(), (Rect{1016, 788, 456, 144}));
    EXPECT_EQ(position.anchor(), (ChatBarAnchor{1064, 836}));
    EXPECT_FALSE(position.dragging());
    EXPECT_EQ(stored.stored.toMap().value(laptop.id).toList(), (QVariantList{1064.0, 836.0}));

    ChatBarPosition again(stored.spots());
    again.open(laptop, Vec2{300, 200});
    EXPECT_EQ(again.anchor(), (ChatBarAnchor{1064, 836})) << "the spot applies at the next opening";
}

TEST(ChatBarPosition, RememberingKeepsTheSpotsOfOtherDisplays)
{
    Spots stored{QVariantMap{{QStringLiteral("tv"), QVariantList{5.0, 6.0}}}};
    ChatBarPosition position(stored.spots());
    position.open(laptop, std::nullopt);
    position.startDrag();
    position.moved({500, 400, 456, 144}, laptop);
    position.dragEnded();
    const QVariantMap spots = stored.stored.toMap();
    EXPECT_EQ(spots.value(QStringLiteral("tv")).toList(), (QVariantList{5.0, 6.0}));
    EXPECT_EQ(spots.value(laptop.id).toList(), (QVariantList{548.0, 448.0}));
}

TEST(ChatBarPosition, FollowsItsDisplayAndFallsBackWhenItGoes)
{
    Spots stored{QVariantMap{{QStringLiteral("tv"), QVariantList{100.0, 50.0}}}};
    ChatBarPosition position(stored.spots());
    EXPECT_EQ(position.displaysChanged({laptop}, laptop), std::nullopt) << "never opened";
    position.open(laptop, Vec2{300, 200});

    ChatBarDisplay moved = laptop;
    moved.frame = {1920, 0, 1440, 900};
    moved.visible = {1920, 25, 1440, 875};
    EXPECT_EQ(position.displaysChanged({moved}, std::nullopt), (Rect{1992, 160, 456, 144}));
    EXPECT_EQ(position.anchor(), (ChatBarAnchor{2040, 208}));

    const ChatBarDisplay tv{QStringLiteral("tv"), {0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    EXPECT_EQ(position.displaysChanged({tv}, std::nullopt), std::nullopt) << "nowhere to go";
    EXPECT_EQ(position.display(), moved);
    EXPECT_EQ(position.displaysChanged({tv}, tv), (Rect{52, 2, 456, 144})) << "the fallback's remembered spot";
    EXPECT_EQ(position.display(), tv);
}

TEST(ChatBarPhase, OpenIsShowingOrVisible)
{
    EXPECT_FALSE(isOpen(ChatBarPhase::hidden));
    EXPECT_TRUE(isOpen(ChatBarPhase::showing));
    EXPECT_TRUE(isOpen(ChatBarPhase::visible));
    EXPECT_FALSE(isOpen(ChatBarPhase::hiding));
}

TEST(ChatBarActivity, ReadsTheAgentsPose)
{
    EXPECT_EQ(chatBarActivity(std::nullopt), ChatBarActivity::idle);
    EXPECT_EQ(chatBarActivity(AnimationName::thinking), ChatBarActivity::thinking);
    EXPECT_EQ(chatBarActivity(AnimationName::working), ChatBarActivity::working);
    EXPECT_EQ(chatBarActivity(AnimationName::waitingApproval), ChatBarActivity::waitingApproval);
    EXPECT_EQ(chatBarActivity(AnimationName::celebrate), ChatBarActivity::done);
    EXPECT_EQ(chatBarActivity(AnimationName::confused), ChatBarActivity::failed);
    EXPECT_EQ(chatBarActivity(AnimationName::walk), ChatBarActivity::idle);
}

TEST(ChatBarReply, SpeaksTheFirst240CharactersOfAFinishedAnswer)
{
    EXPECT_EQ(ChatBarReply::spoken(std::nullopt), std::nullopt);
    EXPECT_EQ(ChatBarReply::spoken(QStringLiteral("  \n")), std::nullopt);
    EXPECT_EQ(ChatBarReply::spoken(QStringLiteral(" All set.\n")), QStringLiteral("All set."));
    EXPECT_EQ(ChatBarReply::spoken(QString(300, u'a')), QString(240, u'a'));
    // A letter with its accent is one character, and is never split.
    const QString accented = QStringLiteral("e\u0301");
    EXPECT_EQ(ChatBarReply::spoken(accented.repeated(241)), accented.repeated(240));
}

} // namespace
} // namespace nemi
