#include "tools/browser/BrowserControl.h"
#include "tools/browser/BrowserTool.h"

#include "tools/browser/FakeBrowserWorld.h"

#include <gtest/gtest.h>

#include <utility>

namespace nemi {
namespace {

using test::FakeAccessibility;
using test::FakeBrowserWorld;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class BrowserControlTest : public ::testing::Test {
protected:
    BrowserControl::Look look(const char* label, double wait = BrowserControl::labelWait)
    {
        return control.look(BrowserControl::Button::labelled(s(label)), wait, cancel);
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
    world.defaultBrowser = s("com.apple.Safari");
    EXPECT_EQ(control.runningBrowser(), (BrowserControl::Running{s("com.brave.Browser"), brave}));

    world.defaultBrowser = s("com.microsoft.edgemac");
    EXPECT_EQ(control.runningBrowser(), (BrowserControl::Running{s("com.microsoft.edgemac"), edge}));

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
    EXPECT_EQ(target->label, s("Play video"));
    EXPECT_EQ(target->frame, (GlobalRect{10, 20, 60, 30}));
    EXPECT_EQ(world.desktop->activated, std::vector<std::int32_t>{FakeBrowserWorld::browserPID}) << "prepared";
    EXPECT_EQ(world.tree->nodes[button].presses, 0) << "found, not pressed yet";

    world.clock->advance(0.3);
    EXPECT_EQ(target->press(), ToolReply::ok(s("Clicked Play.")));
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
    EXPECT_EQ(world.tree->nodes[link].presses, 0);

    // Labels are matched whatever their case, on title, description and value.
    world.tree->set(button, AXText::title, "");
    world.tree->nodes[button].texts.erase(AXText::title);
    world.tree->set(button, AXText::description, "PLAY VIDEO");
    EXPECT_TRUE(std::holds_alternative<BrowserControl::Target>(look("play")));
    EXPECT_EQ(reply(look("Stop", 0)), ToolReply::failed(s("No button or link called Stop was found.")));
}

TEST_F(BrowserControlTest, RefusesBeforeLookingAndAnswersWhatStopsALook)
{
    world.allowed = false;
    for (const char* label : {"Buy now", "Delete", "Password reset"}) {
        EXPECT_EQ(reply(look(label)),
            ToolReply::refused(ToolOutcome::blocked, s("Buying, paying, deleting and password buttons are off limits.")))
            << label;
    }
    EXPECT_EQ(reply(look("   ")), ToolReply::refused(ToolOutcome::invalidArgs, s("label is required")));
    EXPECT_EQ(world.tree->reads, 0) << "nothing read";
    EXPECT_TRUE(world.desktop->activated.empty());

    EXPECT_EQ(reply(look("Play")), BrowserControl::needsAccessibility());
    EXPECT_EQ(BrowserControl::needsAccessibility().output, s("Accessibility is not allowed for Nemi (Settings)."));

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
        ToolReply::failed(
            s("There is no Skip button on the page after waiting 12 seconds. There may be no ad, or it cannot be skipped yet.")));
    EXPECT_NEAR(world.clock->now() - start, 12.0, 0.41);
    EXPECT_GE(world.clock->waits, 30) << "a search every 0.4 s";
    EXPECT_LE(world.clock->waits, 31);

    EXPECT_EQ(reply(control.look(BrowserControl::Button::skipAd(), 0, cancel)),
        ToolReply::failed(s("There is no Skip button on the page. There may be no ad, or it cannot be skipped yet.")));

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
    EXPECT_EQ(target->press(), ToolReply::ok(s("Pressed Skip ads \u203A.")));
}

TEST_F(BrowserControlTest, ALateTargetIsReadAgainAndATimedOutPressMayHaveHappened)
{
    const auto next = world.control("AXButton", "Next");
    BrowserControl::Look found = look("Next");
    auto* target = std::get_if<BrowserControl::Target>(&found);
    ASSERT_NE(target, nullptr);

    world.tree->set(next, AXText::title, "Next episode");
    world.clock->advance(2);
    EXPECT_EQ(target->press(), ToolReply::failed(s("The button changed before the cat reached it, so nothing was pressed.")));
    EXPECT_EQ(world.tree->nodes[next].presses, 0);

    world.tree->set(next, AXText::title, "Next");
    world.tree->nodes[next].answersLeft = 3; // its three labels, then no more
    EXPECT_EQ(target->press(),
        ToolReply::failed(s("Next may have been pressed, but the page did not answer. Check before pressing it again.")));

    world.tree->nodes[next].answersLeft.reset();
    EXPECT_EQ(target->press(), ToolReply::ok(s("Clicked Next.")));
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
    EXPECT_EQ(lines[0], s("window: Firefox"));
    EXPECT_EQ(lines[1], s("Home")) << "one character is skipped; a label is listed once";
    EXPECT_EQ(lines[2], s("Button 0"));
    EXPECT_EQ(lines[39], s("Button 37"));

    // A page that stops answering ends the reading with what was read.
    FakeBrowserWorld stuck;
    stuck.control("AXButton", "Alpha");
    stuck.tree->nodes[stuck.control("AXButton", "Beta")].answersLeft = 0;
    for (int i = 0; i < 50; ++i) {
        stuck.control("AXButton", "Later");
    }
    EXPECT_EQ(BrowserControl(stuck.surroundings()).readPage(), ToolReply::ok(s("window: Firefox\nAlpha")));
    EXPECT_LT(stuck.tree->reads, 30);

    FakeBrowserWorld empty;
    empty.tree->nodes[empty.app].texts.erase(AXText::title);
    EXPECT_EQ(BrowserControl(empty.surroundings()).readPage(), ToolReply::ok(s("The browser has nothing I can read yet.")));
}

TEST_F(BrowserControlTest, KeysAndTextGoOnlyToTheBrowserInFront)
{
    const auto field = world.control("AXTextField", "Search videos");
    world.tree->focused = field;

    EXPECT_EQ(control.pressKey(s("Enter"), cancel), ToolReply::ok(s("Pressed Enter.")));
    EXPECT_EQ(control.pressKey(s("down"), cancel),
        ToolReply::refused(ToolOutcome::unsupported, s("That key is not available in the browser tool.")));
    EXPECT_EQ(control.type(s("kittens"), cancel), ToolReply::ok(s("Typed.")));
    EXPECT_EQ(control.type(s("\U0001F431"), cancel), ToolReply::ok(s("Typed.")));
    EXPECT_EQ(world.events->sent(),
        (std::vector<std::string>{"key 65293 down", "key 65293 up", "type 107", "type 105", "type 116", "type 116",
            "type 101", "type 110", "type 115", "return spares", "type 128049", "return spares"}))
        << "the keys lent to what the layout lacks go back after each text";

    // Return outside a search box, an empty text, a password field.
    world.tree->set(field, AXText::title, "Comment");
    EXPECT_EQ(control.pressKey(s("return"), cancel).code, ToolOutcome::blocked);
    EXPECT_EQ(control.type(s("hi\n"), cancel).code, ToolOutcome::blocked);
    EXPECT_EQ(control.type(s(""), cancel), ToolReply::refused(ToolOutcome::invalidArgs, s("text is required")));
    world.tree->set(field, AXText::subrole, "AXSecureTextField");
    EXPECT_EQ(control.type(s("hunter2"), cancel),
        ToolReply::refused(ToolOutcome::secureField, s("The focused field is a password field, so nothing was typed.")));
    EXPECT_EQ(world.events->sent().size(), 12u) << "nothing more was posted";
}

TEST_F(BrowserControlTest, NothingIsPostedUnlessTheBrowserComesToTheFront)
{
    world.desktop->windowList.clear();
    world.runs(FakeBrowserWorld::filesPID, "com.apple.finder");
    world.desktop->front = FakeBrowserWorld::filesPID;
    EXPECT_EQ(control.type(s("kittens"), cancel), BrowserControl::noBrowser());
    EXPECT_EQ(control.pressKey(s("tab"), cancel), BrowserControl::noBrowser());

    // The browser runs behind the file manager and does not come forward.
    world.runs(FakeBrowserWorld::browserPID, "org.mozilla.firefox");
    EXPECT_EQ(control.type(s("kittens"), cancel),
        ToolReply::failed(s("The browser did not come to the front, so nothing was typed.")));
    EXPECT_EQ(control.pressKey(s("tab"), cancel),
        ToolReply::failed(s("The browser did not come to the front, so nothing was pressed.")));
    EXPECT_TRUE(world.events->sent().empty());
    EXPECT_EQ(world.desktop->activated.size(), 2u);

    // It comes forward 0.3 s after it was asked.
    const double asked = world.clock->now();
    world.clock->onTime = [&](double now) {
        if (now >= asked + 0.3 - 1e-9) {
            world.desktop->front = FakeBrowserWorld::browserPID;
        }
    };
    EXPECT_EQ(control.type(s("ok"), cancel), ToolReply::ok(s("Typed.")));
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
        opened.append(link.value_or(s("(none)")));
        return ToolReply::ok(s("Opened."));
    });
    const auto button = world.control("AXButton", "Play video");
    const auto text = [](const char* value) { return JSONValue(QString::fromUtf8(value)); };

    EXPECT_EQ(tool.run({{s("action"), text("click")}, {s("label"), text("play")}}, cancel), ToolReply::ok(s("Clicked play.")));
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
    EXPECT_EQ(tool.run({{s("action"), text("open")}, {s("url"), text("https://example.com")}}, cancel), ToolReply::ok(s("Opened.")));
    EXPECT_EQ(tool.run({{s("action"), text("open")}}, cancel), ToolReply::ok(s("Opened.")));
    EXPECT_EQ(opened, (QStringList{s("https://example.com"), s("(none)")}));
    EXPECT_EQ(tool.run({{s("action"), text("click")}}, cancel), ToolReply::refused(ToolOutcome::invalidArgs, s("label is required")));
    EXPECT_EQ(tool.run({{s("action"), text("read")}}, cancel).code, ToolOutcome::ok);
    EXPECT_EQ(tool.run({{s("action"), text("press")}, {s("key"), text("Escape")}}, cancel), ToolReply::ok(s("Pressed Escape.")));
    EXPECT_EQ(tool.run({{s("action"), text("type")}}, cancel).code, ToolOutcome::invalidArgs);
    const ToolReply unknown = ToolReply::refused(ToolOutcome::unsupported, s("The browser tool has no such action."));
    EXPECT_EQ(tool.run({{s("action"), text("Click")}, {s("label"), text("play")}}, cancel), unknown);
    EXPECT_EQ(tool.run({{s("action"), JSONValue(JSONObject{})}}, cancel), unknown);
    EXPECT_EQ(tool.run({}, cancel), unknown);
    EXPECT_EQ(world.tree->nodes[button].presses, 1);
}

} // namespace
} // namespace nemi
