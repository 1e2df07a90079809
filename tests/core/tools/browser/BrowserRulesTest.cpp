#include "core/tools/browser/BrowserRules.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace BrowserRules;

using nemi::test::q;

TEST(BrowserRules, ChoosesTheFrontBrowserThenTheRunningDefaultThenTheFirstRunning)
{
    const struct {
        std::optional<QString> front;
        std::optional<QString> defaultBrowser;
        QStringList running;
        std::optional<QString> chosen;
    } cases[] = {
        {q("org.mozilla.firefox"), q("com.google.Chrome"), {q("com.google.Chrome"), q("org.mozilla.firefox")},
            q("org.mozilla.firefox")},
        // The file manager in front, the default not running.
        {q("com.apple.finder"), q("com.apple.Safari"),
            {q("com.apple.finder"), q("com.brave.Browser"), q("com.microsoft.edgemac")}, q("com.brave.Browser")},
        {q("com.apple.finder"), q("com.microsoft.edgemac"), {q("com.brave.Browser"), q("com.microsoft.edgemac")},
            q("com.microsoft.edgemac")},
        // The desktop's ids are lower-cased; the table's are not.
        {q("org.chromium.chromium"), std::nullopt, {}, q("org.chromium.Chromium")},
        {std::nullopt, q("com.google.chrome"), {q("com.google.chrome")}, q("com.google.Chrome")},
        {q("com.apple.terminal"), q("org.mozilla.firefox"), {q("com.apple.terminal"), q("org.gnome.texteditor")},
            std::nullopt},
        {std::nullopt, std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseBrowser(c.front, c.defaultBrowser, c.running), c.chosen)
            << c.front.value_or(QString()).toStdString() << " / " << c.running.join(u',').toStdString();
    }
}

TEST(BrowserRules, OffLimitsLabels)
{
    for (const char* label : {"Buy now", "Delete", "Password reset", "Buyer reviews", "Undelete", "PLACE ORDER", "Pay now",
             "Proceed to checkout", "Purchase"}) {
        EXPECT_TRUE(blocks(q(label))) << label;
    }
    for (const char* label : {"Play video", "Next", "Pay", "Order history", "Sign in"}) {
        EXPECT_FALSE(blocks(q(label))) << label;
    }
}

TEST(BrowserRules, SkipButtonsByTheirWords)
{
    for (const char* label : {"Skip Ad", "Skip ads \u203A", "SKIP", "skip-ad"}) {
        EXPECT_TRUE(isSkipAd(u"AXButton", {q(label)})) << label;
    }
    for (const char* label : {"Skip in 5", "Skip intro", "Skipped", "Ad"}) {
        EXPECT_FALSE(isSkipAd(u"AXButton", {q(label)})) << label;
    }
    EXPECT_FALSE(isSkipAd(u"AXLink", {q("Skip Ad")})) << "a link is no skip button";
    EXPECT_TRUE(isSkipAd(u"AXButton", {q("Ad 1 of 2"), q("Skip")})) << "any one label";
}

TEST(BrowserRules, PlayerControlsByTheirLabels)
{
    const struct {
        const char* label;
        bool pause;
        bool play;
        bool unmute;
    } cases[] = {
        {"Pause (k)", true, false, false},
        {"pause", true, false, false},
        {"Paused", false, false, false},
        {"Play (k)", false, true, false},
        {"Play", false, true, false},
        {"Play next", false, false, false},
        {"Playlist", false, false, false},
        {"Play playlist", false, false, false},
        {"Replay", false, false, false},
        {"Play preview", false, false, false},
        {"Player settings", false, false, false},
        {"Unmute (m)", false, false, true},
        {"Mute (m)", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPause(q(c.label)), c.pause) << c.label;
        EXPECT_EQ(isPlay(q(c.label)), c.play) << c.label;
        EXPECT_EQ(isUnmute(q(c.label)), c.unmute) << c.label;
    }
}

TEST(BrowserRules, WatchLinks)
{
    EXPECT_TRUE(isWatchLink(u"AXLink", u"https://www.youtube.com/watch?v=abcdefghijk"));
    EXPECT_TRUE(isWatchLink(u"AXLink", u"https://example.com/Watch/12"));
    EXPECT_FALSE(isWatchLink(u"AXLink", u"https://www.youtube.com/shorts/abcdefghijk"));
    EXPECT_FALSE(isWatchLink(u"AXLink", u"https://ad.doubleclick.net/x?u=/watch?v=abcdefghijk"));
    EXPECT_FALSE(isWatchLink(u"AXButton", u"https://www.youtube.com/watch?v=abcdefghijk"));
    EXPECT_FALSE(isWatchLink(u"AXLink", u""));
}

TEST(BrowserRules, KeysByNameInAnyCase)
{
    EXPECT_EQ(keyCode(u"Enter"), 36);
    EXPECT_EQ(keyCode(u"RETURN"), 36);
    EXPECT_EQ(keyCode(u"esc"), 53);
    EXPECT_EQ(keyCode(u"k"), playPauseKey);
    EXPECT_EQ(keyCode(u"down"), std::nullopt);
    EXPECT_EQ(keyCode(u""), std::nullopt);
    for (const char* name : {"space", "return", "escape", "tab", "k"}) {
        EXPECT_NE(keysym(*keyCode(q(name))), 0u) << name;
    }
    EXPECT_EQ(keysym(36), 0xff0du);
}

} // namespace
} // namespace nemi
