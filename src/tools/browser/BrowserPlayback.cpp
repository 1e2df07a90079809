#include "tools/browser/BrowserControl.h"

#include "core/tools/browser/BrowserRules.h"

namespace nemi {

namespace {

// Player checks before other ways are tried, and the time between them.
constexpr int playerChecks = 14;
constexpr double playerPoll = 0.4;
// After the play/pause key, before the player is read again.
constexpr double afterKey = 0.5;
constexpr int linkTries = 10;
constexpr double linkPoll = 0.4;

} // namespace

BrowserControl::PlayerState BrowserControl::playerState()
{
    const std::optional<Running> browser = runningBrowser();
    const std::optional<AXElement> app = browser ? prepare(*browser) : std::nullopt;
    if (!app) {
        return PlayerState::unknown;
    }
    if (press(BrowserRules::isPause, app, false)) {
        return PlayerState::playing;
    }
    if (press(BrowserRules::isPlay, app, false)) {
        return PlayerState::paused;
    }
    return PlayerState::unknown;
}

bool BrowserControl::pressInBrowser(const std::function<bool(const QString&)>& labelTest)
{
    return press(labelTest, std::nullopt, true);
}

void BrowserControl::unmute()
{
    pressInBrowser(BrowserRules::isUnmute);
}

std::optional<BrowserControl::Playback> BrowserControl::play(PlayerState state, Playback whenPlaying)
{
    switch (state) {
    case PlayerState::playing:
        unmute();
        return whenPlaying;
    case PlayerState::paused:
        pressInBrowser(BrowserRules::isPlay);
        unmute();
        return Playback::started;
    case PlayerState::unknown:
        break;
    }
    return std::nullopt;
}

BrowserControl::Playback BrowserControl::startPlayback(const CancelToken& cancel)
{
    if (s_.accessibilityAllowed()) {
        for (int check = 0; check < playerChecks; ++check) {
            if (const std::optional<Playback> playing = play(playerState(), Playback::alreadyPlaying)) {
                return *playing;
            }
            if (s_.clock->wait(cancel, playerPoll)) {
                return Playback::notStarted;
            }
        }
    }
    // No browser here can be scripted from outside, so the page's own
    // controls and the player's key are all there is.
    if (!s_.accessibilityAllowed()) {
        return Playback::noAccessibility;
    }
    // The key goes to whatever app has the keyboard: only to the browser,
    // once it is confirmed in front.
    if (const std::optional<Running> browser = runningBrowser();
        browser && focus_.bringToFront(AppContext{browser->bundleID, browser->pid, std::nullopt}, cancel)) {
        postKey(BrowserRules::playPauseKey);
    }
    if (s_.clock->wait(cancel, afterKey)) {
        return Playback::notStarted;
    }
    if (const std::optional<Playback> playing = play(playerState(), Playback::started)) {
        return *playing;
    }
    return s_.accessibilityAllowed() ? Playback::notStarted : Playback::noAccessibility;
}

bool BrowserControl::clickFirstVideo(const CancelToken& cancel)
{
    if (!s_.accessibilityAllowed()) {
        return false;
    }
    for (int attempt = 0; attempt < linkTries; ++attempt) {
        const std::optional<Running> browser = runningBrowser();
        if (const std::optional<AXElement> app = browser ? prepare(*browser) : std::nullopt) {
            Walk walk;
            const std::optional<AXElement> link = find(*app, walk, 0, [&](const AXElement& element, const QString& role) {
                return role == u"AXLink" && BrowserRules::isWatchLink(role, text(element, AXText::url).value_or(QString()));
            });
            if (link && s_.accessibility->press(*link)) {
                return true;
            }
        }
        if (s_.clock->wait(cancel, linkPoll)) {
            return false;
        }
    }
    return false;
}

} // namespace nemi
