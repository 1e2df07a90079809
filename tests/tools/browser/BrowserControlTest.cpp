#include "tools/browser/BrowserControl.h"
#include "tools/browser/BrowserTool.h"

#include "tools/browser/FakeBrowserWorld.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <utility>

namespace nemi {
namespace {

using test::FakeAccessibility;
using test::FakeBrowserWorld;

using nemi::test::q;

class BrowserControlTest : public ::testing::Test {
protected:
    BrowserControl::Look look(const char* label, double wait = BrowserControl::labelWait)
    {
        return control.look(BrowserControl::Button::labelled(q(label)), wait, cancel);
    }
    static ToolReply reply(const BrowserControl::Look& look)
    {
        const auto* answer = std::get_if<ToolReply>(&look);
        return answer ? *answer : ToolReply::ok(QStringLiteral("(found)"));
    }

    FakeBrowserWorld world;
    BrowserControl control{world.surroundings()};
    CancelToken cancel;
};

TEST_F(BrowserControlTest, DrivesTheBrowserTheDesktopShows)
{
    const std::int32_t brave = 701;
    const std::int32_t edge = 702;
    world.desktop->windowList.clear();
    world.runs(FakeBrowserWorld::filesPID, "com.apple.finder");
    world.runs(brave, "com.brave.browser");
    world.runs(edge, "com.microsoft.edgemac");
    world.desktop->front = FakeBrowserWorld::filesPID;
    world.defaultBrowser = q("com.apple.Safari");
    EXPECT_EQ(control.runningBrowser(), (BrowserControl::Running{q("com.brave.Browser"), brave}));

    world.defaultBrowser = q("com.microsoft.edgemac");
    EXPECT_EQ(control.runningBrowser(), (BrowserControl::Running{q("com.microsoft.edgemac"), edge}));

    world.desktop->windowList.clear();
    world.runs(FakeBrowserWorld::filesPID, "com.apple.finder");
    world.desktop->windowList.push_back(WindowDescription{9, 900, std::nullopt, GlobalRect{0, 0, 10, 10}, 1.0, 0, std::nullopt});
    EXPECT_EQ(control.runningBrowser(), std::nullopt) << "apps without ids are left out";
    EXPECT_EQ(reply(look("Play")), BrowserControl::noBrowser());
    EXPECT_EQ(control.readPage(), BrowserControl::noBrowser());
}

TEST_F(BrowserControlTest, FindsPressableControlsByTrimmedLabelAndPressesThem)
{
    const auto link = world.control("AXLink", "Play");
    const auto button = world.control("AXButton", "Play video");
    world.tree->nodes[button].frame = GlobalRect{10, 20, 60, 30};

    BrowserControl::Look found = look("  Play  ");
    auto* target = std::get_if<BrowserControl::Target>(&found);
    ASSERT_NE(target, nullptr) << reply(found).output.toStdString();
    EXPECT_EQ(target->label, q("Play video"));
    EXPECT_EQ(target->frame, (GlobalRect{10, 20, 60, 30}));
    EXPECT_EQ(world.desktop->activated, std::vector<std::int32_t>{FakeBrowserWorld::browserPID}) << "prepared";
    EXPECT_EQ(world.tree->nodes[button].presses, 0) << "found, not pressed yet";

    world.clock->advance(0.3);
    EXPECT_EQ(target->press(), ToolReply::ok(q("Clicked Play.")));
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
    EXPECT_EQ(world.tree->nodes[link].presses, 0);

    // Labels are matched whatever their case, on title, description and value.
    world.tree->set(button, AXText::title, "");
    world.tree->nodes[button].texts.erase(AXText::title);
    world.tree->set(button, AXText::description, "PLAY VIDEO");
    EXPECT_TRUE(std::holds_alternative<BrowserControl::Target>(look("play")));
    EXPECT_EQ(reply(look("Stop", 0)), ToolReply::failed(q("No button or link called Stop was found.")));
}

TEST_F(BrowserControlTest, RefusesBeforeLookingAndAnswersWhatStopsALook)
{
    world.allowed = false;
    for (const char* label : {"Buy now", "Delete", "Password reset"}) {
        EXPECT_EQ(reply(look(label)),
            ToolReply::refused(
                ToolOutcome::blocked, q("Buying, paying, deleting and password buttons are off limits.")))
            << label;
    }
    EXPECT_EQ(reply(look("   ")), ToolReply::refused(ToolOutcome::invalidArgs, q("label is required")));
    EXPECT_EQ(world.tree->reads, 0) << "nothing read";
    EXPECT_TRUE(world.desktop->activated.empty());

    EXPECT_EQ(reply(look("Play")), BrowserControl::needsAccessibility());
    EXPECT_EQ(BrowserControl::needsAccessibility().output, q("Accessibility is not allowed for Nemi (Settings)."));

    world.allowed = true;
    world.clock->onTime = [this](double) { cancel.cancel(); };
    EXPECT_EQ(reply(look("Play")), ToolReply::cancelled());
}

TEST_F(BrowserControlTest, SkipButtonWaitsAndSaysHowLong)
{
    world.control("AXButton", "Skip intro");
    world.control("AXLink", "Skip Ad");
    const double start = world.clock->now();
    BrowserControl::Look none = control.look(BrowserControl::Button::skipAd(), BrowserControl::skipAdWait, cancel);
    EXPECT_EQ(reply(none),
        ToolReply::failed(q("There is no Skip button on the page after waiting 12 seconds. There may be no ad, or it "
                            "cannot be skipped yet.")));
    EXPECT_NEAR(world.clock->now() - start, 12.0, 0.41);
    EXPECT_GE(world.clock->waits, 30) << "a search every 0.4 s";
    EXPECT_LE(world.clock->waits, 31);

    EXPECT_EQ(reply(control.look(BrowserControl::Button::skipAd(), 0, cancel)),
        ToolReply::failed(q("There is no Skip button on the page. There may be no ad, or it cannot be skipped yet.")));

    // The skip button shows up after a few seconds, labelled with a mark.
    bool shown = false;
    world.clock->onTime = [&](double now) {
        if (now > 105 && !std::exchange(shown, true)) {
            world.control("AXButton", "Skip ads \u203A");
        }
    };
    BrowserControl::Look found = control.look(BrowserControl::Button::skipAd(), BrowserControl::skipAdWait, cancel);
    auto* target = std::get_if<BrowserControl::Target>(&found);
    ASSERT_NE(target, nullptr) << reply(found).output.toStdString();
    EXPECT_EQ(target->press(), ToolReply::ok(q("Pressed Skip ads \u203A.")));
}

TEST_F(BrowserControlTest, ALateTargetIsReadAgainAndATimedOutPressMayHaveHappened)
{
    const auto next = world.control("AXButton", "Next");
    BrowserControl::Look found = look("Next");
    auto* target = std::get_if<BrowserControl::Target>(&found);
    ASSERT_NE(target, nullptr);

    world.tree->set(next, AXText::title, "Next episode");
    world.clock->advance(2);
    EXPECT_EQ(
        target->press(), ToolReply::failed(q("The button changed before the cat reached it, so nothing was pressed.")));
    EXPECT_EQ(world.tree->nodes[next].presses, 0);

    world.tree->set(next, AXText::title, "Next");
    world.tree->nodes[next].answersLeft = 3; // its three labels, then no more
    EXPECT_EQ(target->press(),
        ToolReply::failed(
            q("Next may have been pressed, but the page did not answer. Check before pressing it again.")));

    world.tree->nodes[next].answersLeft.reset();
    EXPECT_EQ(target->press(), ToolReply::ok(q("Clicked Next.")));
}

TEST_F(BrowserControlTest, ReadsTheTitleAndUpToFortyLabels)
{
    world.control("AXButton", "A");
    world.control("AXLink", "Home");
    world.control("AXButton", "Home");
    world.control("AXStaticText", "Some text");
    for (int i = 0; i < 60; ++i) {
        world.control("AXButton", QStringLiteral("Button %1").arg(i).toUtf8().constData());
    }
    const ToolReply read = control.readPage();
    ASSERT_EQ(read.code, ToolOutcome::ok);
    const QStringList lines = read.output.split(u'\n');
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines[0], q("window: Firefox"));
    EXPECT_EQ(lines[1], q("Home")) << "one character is skipped; a label is listed once";
    EXPECT_EQ(lines[2], q("Button 0"));
    EXPECT_EQ(lines[39], q("Button 37"));

    // A page that stops answering ends the reading with what was read.
    FakeBrowserWorld stuck;
    stuck.control("AXButton", "Alpha");
    stuck.tree->nodes[stuck.control("AXButton", "Beta")].answersLeft = 0;
    for (int i = 0; i < 50; ++i) {
        stuck.control("AXButton", "Later");
    }
    EXPECT_EQ(BrowserControl(stuck.surroundings()).readPage(), ToolReply::ok(q("window: Firefox\nAlpha")));
    EXPECT_LT(stuck.tree->reads, 30);

    FakeBrowserWorld empty;
    empty.tree->nodes[empty.app].texts.erase(AXText::title);
    EXPECT_EQ(
        BrowserControl(empty.surroundings()).readPage(), ToolReply::ok(q("The browser has nothing I can read yet.")));
}

TEST_F(BrowserControlTest, KeysAndTextGoOnlyToTheBrowserInFront)
{
    const auto field = world.control("AXTextField", "Search videos");
    world.tree->focused = field;

    EXPECT_EQ(control.pressKey(q("Enter"), cancel), ToolReply::ok(q("Pressed Enter.")));
    EXPECT_EQ(control.pressKey(q("down"), cancel),
        ToolReply::refused(ToolOutcome::unsupported, q("That key is not available in the browser tool.")));
    EXPECT_EQ(control.type(q("kittens"), cancel), ToolReply::ok(q("Typed.")));
    EXPECT_EQ(control.type(q("\U0001F431"), cancel), ToolReply::ok(q("Typed.")));
    EXPECT_EQ(world.events->sent(),
        (std::vector<std::string>{"key 65293 down", "key 65293 up", "type 107", "type 105", "type 116", "type 116",
            "type 101", "type 110", "type 115", "return spares", "type 128049", "return spares"}))
        << "the keys lent to what the layout lacks go back after each text";

    // Return outside a search box, an empty text, a password field.
    world.tree->set(field, AXText::title, "Comment");
    EXPECT_EQ(control.pressKey(q("return"), cancel).code, ToolOutcome::blocked);
    EXPECT_EQ(control.type(q("hi\n"), cancel).code, ToolOutcome::blocked);
    EXPECT_EQ(control.type(q(""), cancel), ToolReply::refused(ToolOutcome::invalidArgs, q("text is required")));
    world.tree->set(field, AXText::subrole, "AXSecureTextField");
    EXPECT_EQ(control.type(q("hunter2"), cancel),
        ToolReply::refused(
            ToolOutcome::secureField, q("The focused field is a password field, so nothing was typed.")));
    EXPECT_EQ(world.events->sent().size(), 12u) << "nothing more was posted";
}

TEST_F(BrowserControlTest, NothingIsPostedUnlessTheBrowserComesToTheFront)
{
    world.desktop->windowList.clear();
    world.runs(FakeBrowserWorld::filesPID, "com.apple.finder");
    world.desktop->front = FakeBrowserWorld::filesPID;
    EXPECT_EQ(control.type(q("kittens"), cancel), BrowserControl::noBrowser());
    EXPECT_EQ(control.pressKey(q("tab"), cancel), BrowserControl::noBrowser());

    // The browser runs behind the file manager and does not come forward.
    world.runs(FakeBrowserWorld::browserPID, "org.mozilla.firefox");
    EXPECT_EQ(control.type(q("kittens"), cancel),
        ToolReply::failed(q("The browser did not come to the front, so nothing was typed.")));
    EXPECT_EQ(control.pressKey(q("tab"), cancel),
        ToolReply::failed(q("The browser did not come to the front, so nothing was pressed.")));
    EXPECT_TRUE(world.events->sent().empty());
    EXPECT_EQ(world.desktop->activated.size(), 2u);

    // It comes forward 0.3 s after it was asked.
    const double asked = world.clock->now();
    world.clock->onTime = [&](double now) {
        if (now >= asked + 0.3 - 1e-9) {
            world.desktop->front = FakeBrowserWorld::browserPID;
        }
    };
    EXPECT_EQ(control.type(q("ok"), cancel), ToolReply::ok(q("Typed.")));
    EXPECT_EQ(world.events->sent(), (std::vector<std::string>{"type 111", "type 107", "return spares"}));
}

TEST_F(BrowserControlTest, ThePlayerIsReadAndPressedByItsLabels)
{
    const auto playlist = world.control("AXButton", "Playlist");
    const auto pause = world.control("AXButton", "Pause (k)");
    const auto unmute = world.control("AXButton", "Unmute (m)");
    EXPECT_EQ(control.startPlayback(cancel), BrowserControl::Playback::alreadyPlaying);
    EXPECT_EQ(world.clock->waits, 0) << "one check";
    EXPECT_EQ(world.tree->nodes[unmute].presses, 1);
    EXPECT_EQ(world.tree->nodes[pause].presses, 0);

    world.tree->set(pause, AXText::title, "Play next");
    const auto play = world.control("AXButton", "Play (k)");
    EXPECT_EQ(control.playerState(), BrowserControl::PlayerState::paused);
    EXPECT_EQ(control.startPlayback(cancel), BrowserControl::Playback::started);
    EXPECT_EQ(world.tree->nodes[play].presses, 1);
    EXPECT_EQ(world.tree->nodes[pause].presses, 0) << "Play next is no play control";
    EXPECT_EQ(world.tree->nodes[playlist].presses, 0);
    EXPECT_TRUE(world.events->sent().empty());
}

TEST_F(BrowserControlTest, WithoutPlayerControlsThePlayKeyGoesToTheBrowserInFront)
{
    world.control("AXButton", "Playlist");
    EXPECT_EQ(control.startPlayback(cancel), BrowserControl::Playback::notStarted);
    EXPECT_EQ(world.events->sent(), (std::vector<std::string>{"key 107 down", "key 107 up"}));
    EXPECT_EQ(world.clock->waits, 15) << "fourteen checks, then the key";

    // The key turns the player on.
    bool playing = false;
    world.clock->onTime = [&](double) {
        if (world.events->sent().size() == 4 && !std::exchange(playing, true)) {
            world.control("AXButton", "Pause");
        }
    };
    EXPECT_EQ(control.startPlayback(cancel), BrowserControl::Playback::started);

    // Not in front: no key.
    world.clock->onTime = nullptr;
    FakeBrowserWorld other;
    other.control("AXButton", "Playlist");
    other.desktop->front = FakeBrowserWorld::filesPID;
    other.runs(FakeBrowserWorld::filesPID, "com.apple.finder");
    EXPECT_EQ(BrowserControl(other.surroundings()).startPlayback(cancel), BrowserControl::Playback::notStarted);
    EXPECT_TRUE(other.events->sent().empty());

    other.allowed = false;
    EXPECT_EQ(BrowserControl(other.surroundings()).startPlayback(cancel), BrowserControl::Playback::noAccessibility);
}

TEST_F(BrowserControlTest, PressesTheFirstLinkToAWatchPage)
{
    const auto shortLink = world.control("AXLink", "A short");
    world.tree->set(shortLink, AXText::url, "https://www.youtube.com/shorts/abcdefghijk");
    const auto watch = world.control("AXLink", "A video");
    world.tree->set(watch, AXText::url, "https://www.youtube.com/watch?v=abcdefghijk");
    EXPECT_TRUE(control.clickFirstVideo(cancel));
    EXPECT_EQ(world.tree->nodes[shortLink].presses, 0);
    EXPECT_EQ(world.tree->nodes[watch].presses, 1);

    world.tree->nodes[watch].texts.erase(AXText::url);
    EXPECT_FALSE(control.clickFirstVideo(cancel));
    EXPECT_EQ(world.clock->waits, 10);
}

TEST_F(BrowserControlTest, TheBrowserToolTurnsActionsIntoOperations)
{
    QStringList opened;
    BrowserTool tool(control, [&](const std::optional<QString>& link) {
        opened.append(link.value_or(q("(none)")));
        return ToolReply::ok(q("Opened."));
    });
    const auto button = world.control("AXButton", "Play video");
    const auto text = [](const char* value) { return JSONValue(QString::fromUtf8(value)); };

    EXPECT_EQ(tool.run({{q("action"), text("click")}, {q("label"), text("play")}}, cancel),
        ToolReply::ok(q("Clicked play.")));
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
    EXPECT_EQ(tool.run({{q("action"), text("open")}, {q("url"), text("https://example.com")}}, cancel),
        ToolReply::ok(q("Opened.")));
    EXPECT_EQ(tool.run({{q("action"), text("open")}}, cancel), ToolReply::ok(q("Opened.")));
    EXPECT_EQ(opened, (QStringList{q("https://example.com"), q("(none)")}));
    EXPECT_EQ(tool.run({{q("action"), text("click")}}, cancel),
        ToolReply::refused(ToolOutcome::invalidArgs, q("label is required")));
    EXPECT_EQ(tool.run({{q("action"), text("read")}}, cancel).code, ToolOutcome::ok);
    EXPECT_EQ(tool.run({{q("action"), text("press")}, {q("key"), text("Escape")}}, cancel),
        ToolReply::ok(q("Pressed Escape.")));
    EXPECT_EQ(tool.run({{q("action"), text("type")}}, cancel).code, ToolOutcome::invalidArgs);
    const ToolReply unknown = ToolReply::refused(ToolOutcome::unsupported, q("The browser tool has no such action."));
    EXPECT_EQ(tool.run({{q("action"), text("Click")}, {q("label"), text("play")}}, cancel), unknown);
    EXPECT_EQ(tool.run({{q("action"), JSONValue(JSONObject{})}}, cancel), unknown);
    EXPECT_EQ(tool.run({}, cancel), unknown);
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
}

} // namespace
} // namespace nemi
