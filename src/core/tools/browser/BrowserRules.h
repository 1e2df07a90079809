#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace nemi {

// What the browser tool decides without touching the desktop: which apps are
// browsers it drives, which one it acts on, which labels it refuses, and how
// it tells the controls of a page and a video player by their labels.
namespace BrowserRules {

struct Browser {
    QString name; // the name the browser goes by
    bool chromium = false; // built on Chromium

    bool operator==(const Browser&) const = default;
};

// The supported browsers by app id, the ids written as the rule tables
// write them. Ids from the desktop are compared lower-cased.
const std::map<QString, Browser>& browsers();

// The table's id of a supported browser, whatever the case of the id given.
std::optional<QString> supported(QStringView appID);

// The app in front when it is a supported browser, else the default browser
// when it runs, else the first running supported browser.
std::optional<QString> chooseBrowser(const std::optional<QString>& frontmost,
    const std::optional<QString>& defaultBrowser, const QStringList& running);

// Whether a requested label asks for buying, paying, deleting or passwords.
bool blocks(QStringView label);

// The labels of an element with empty ones and repeats dropped, in order.
QStringList distinct(const QStringList& labels);

// A button, check box or toggle: the controls a press acts on.
bool isPressable(QStringView role);
// The skip button of a video advertisement: its words are "skip", "skip ad"
// or "skip ads", whatever the case and the marks around them.
bool isSkipAd(QStringView role, const QStringList& labels);

// A video player's controls by their joined labels.
bool isPause(QStringView label);
bool isPlay(QStringView label);
bool isUnmute(QStringView label);
// A link to a video's watch page, not to a short or an advertisement.
bool isWatchLink(QStringView role, QStringView url);

// The key id the browser tool presses for a key name (any case): the Mac's
// virtual key code, which the desktop's layer maps to a key of its own.
std::optional<int> keyCode(QStringView name);
// The keysym that a key id is pressed with.
std::uint32_t keysym(int keyCode);
// The "k" key that plays and pauses a video player.
inline constexpr int playPauseKey = 40;

} // namespace BrowserRules

} // namespace nemi
