#pragma once

#include "core/policy/GuardFacts.h"
#include "core/system/GlobalSpace.h"
#include "core/tools/ToolReply.h"
#include "platform/Accessibility.h"
#include "platform/SecureInput.h"
#include "platform/SyntheticEvents.h"
#include "system/KeyboardFocus.h"
#include "system/SystemDesktop.h"
#include "tools/BrowserTools.h"
#include "platform/CancelToken.h"
#include "platform/ComputerClock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace nemi {

class PermissionCenter;

// Drives a web browser that is already open, without scripting it: picks the
// one supported browser to act on, finds buttons, check boxes, toggles and
// links in its accessibility tree by their labels, presses them, reads the
// labels of the page's controls, types text and presses a few keys. It reads
// only the labels of controls, never the page's text. Every press, text and
// key is judged by the browser guard first, and typing goes nowhere until the
// browser is confirmed in front. Calls block and must not run on the GUI
// thread; they keep no state between them.
class BrowserControl {
public:
    // Every tree search visits at most this many elements, this deep.
    static constexpr int searchBudget = 1200;
    static constexpr int maxDepth = 17;
    // Between the searches of a look.
    static constexpr double lookPoll = 0.4;
    // A target pressed later than this after it was found is read again.
    static constexpr double staleAfter = 0.5;
    static constexpr int readLines = 40;
    static constexpr double labelWait = BrowserTools::labelWait;
    static constexpr double skipAdWait = BrowserTools::skipAdWait;

    struct Surroundings {
        std::shared_ptr<Accessibility> accessibility;
        std::shared_ptr<SystemDesktop> desktop;
        std::shared_ptr<SyntheticEvents> events;
        std::shared_ptr<SecureInput> secureInput;
        // The id of the app that opens web links.
        std::function<std::optional<QString>()> defaultBrowser;
        // Whether the Accessibility permission is granted, read afresh.
        std::function<bool()> accessibilityAllowed;
        // Names an app id from the desktop as the browser table does.
        std::function<QString(QStringView)> appID;
        std::shared_ptr<ComputerClock> clock = std::make_shared<SystemClock>();
    };

    using Button = BrowserButton;
    using Target = BrowserTarget;
    using Look = BrowserLook;

    // The browser acted on.
    struct Running {
        QString bundleID; // the browser table's id
        std::int32_t pid = 0;

        bool operator==(const Running&) const = default;
    };

    // What a video player shows, and how starting it went.
    enum class PlayerState { playing, paused, unknown };
    enum class Playback { alreadyPlaying, started, noAccessibility, notStarted };

    explicit BrowserControl(Surroundings surroundings);

    // Accessibility as the permission centre reports it.
    static std::function<bool()> accessibilityOf(const PermissionCenter& permissions);
    static ToolReply needsAccessibility();
    static ToolReply noBrowser();

    Look look(const Button& button, double wait, const CancelToken& cancel);
    ToolReply readPage();
    ToolReply type(const QString& text, const CancelToken& cancel);
    ToolReply pressKey(const QString& name, const CancelToken& cancel);

    std::optional<Running> runningBrowser();

    // The playback of a video page.
    Playback startPlayback(const CancelToken& cancel);
    // Presses the first link to a video's watch page; true when a press took.
    bool clickFirstVideo(const CancelToken& cancel);
    PlayerState playerState();

    // One depth-first search, parent before children: a budget of elements
    // shared by the whole search, and whether an app stopped answering
    // (which ends it: every further read would wait as long again).
    struct Walk {
        int budget = searchBudget;
        bool hung = false;
    };
    using Test = std::function<bool(const AXElement& element, const QString& role)>;
    std::optional<AXElement> find(const AXElement& root, Walk& walk, int depth, const Test& test);
    // Finds the first pressable control whose joined label passes the test,
    // from the root or the prepared browser, and presses it when asked.
    bool press(const std::function<bool(const QString&)>& labelTest, const std::optional<AXElement>& root, bool perform);

    QStringList labels(const AXElement& element);
    QString joinedLabel(const AXElement& element);
    std::optional<QString> text(const AXElement& element, AXText attribute);
    std::vector<AXElement> children(const AXElement& element, Walk* walk = nullptr);

private:
    // Asks the browser to come forward and gives its application element.
    std::optional<AXElement> prepare(const Running& browser);
    AppContext context(const Running& browser);
    // The browser in front with the keyboard, or why nothing goes to it.
    std::optional<ToolReply> toFront(const Running& browser, const CancelToken& cancel, const QString& nothingDone);
    bool matches(const Button& button, const QString& trimmed, const AXElement& element, const QString& role);
    ToolReply pressTarget(const AXElement& element, const QString& label, const QString& role, const QString& success,
        const Running& browser, double foundAt);
    void collectLabels(const AXElement& element, Walk& walk, int depth, QStringList& lines);
    void postKey(int keyCode);
    // Presses the first control with such a label in the running browser;
    // whether a press took.
    bool pressInBrowser(const std::function<bool(const QString&)>& labelTest);
    void unmute();
    // Presses play when the player shows it, and unmutes; none while the
    // player shows neither control.
    std::optional<Playback> play(PlayerState state, Playback whenPlaying);

    Surroundings s_;
    KeyboardFocus focus_;
};

} // namespace nemi
