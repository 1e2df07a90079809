#pragma once

#include "computer/PerformTiming.h"
#include "core/computer/ComputerMode.h"
#include "core/policy/ActionGuard.h"
#include "core/protocol/JSONValue.h"
#include "core/tools/Permission.h"
#include "core/tools/ToolReply.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

namespace nemi {

// The computer session's tuning and the hooks into the program around it.
// The values are those the program runs with, and so is the mode; the other
// hooks' defaults reach nothing outside, and start-up sets the live ones.
struct ComputerConfig {
    // The setting that turns shadow mode on, and the variable that can
    // turn it on whatever the setting says.
    static inline const QString shadowKey = QStringLiteral("Nemi.computerShadow");
    static constexpr const char* shadowVariable = "NEMI_COMPUTER_SHADOW";

    double cardTimeout = 60; // seconds an approval card waits
    double takeoverTimeout = 120; // seconds a takeover pause waits for Resume
    double takeoverThreshold = 4.0; // points the pointer may stray before the user counts as taking over
    std::int64_t approvalExtension = 90; // deadline seconds asked for while a card waits
    std::int64_t takeoverExtension = 300; // ... while the user has the pointer
    std::int64_t strikeExtension = 20; // ... while the cat walks to a target
    std::int64_t maxDecisionRounds = 4; // authorization rounds per step
    std::int64_t longEdge = 1280; // pixels of the longer side of pictures for the model and the cards
    double sampleInterval = 0.04; // seconds between frames while the screen settles
    double pointerLinger = 0.6; // seconds the pointer mark stays after a step
    double shadowLinger = 2.0; // ... in shadow mode
    bool readsScreenText = true; // text recognition and page text may judge steps
    double mouseHoldLimit = 45; // seconds after which the watchdog lets held input go
    PerformTiming timing; // of the input

    // A timing probe: stage name and seconds.
    std::function<void(const QString& stage, double seconds)> measure = [](const QString&, double) {};
    // Whether a device tool read a sensitive place in the last 900 s.
    std::function<bool()> sensitiveReadsRecent = [] { return false; };
    // The program's own apps and process, which steps never touch.
    QSet<QString> ownBundleIDs;
    std::int32_t ownPID = runningPID();
    // Asked at every step; start-up gives it the stored setting.
    std::function<ComputerMode()> mode = [] { return currentMode(false); };
    // The verdict on a step's facts: the guard's own evaluation.
    std::function<GuardDecision(const ActionGuard& guard, const GuardInput& input)> judge
        = [](const ActionGuard& guard, const GuardInput& input) { return guard.evaluate(input); };
    // Whether a task's first approval can be taken as given.
    std::function<bool()> startsTasksOnItsOwn = [] { return false; };
    // Whether synthetic input can be sent and the desktop's controls read.
    std::function<bool()> inputTrusted = [] { return true; };
    // A permission granted during this run that works only after a restart.
    std::function<void(Permission)> needsRestart = [](Permission) {};
    // The id of the installed app an "open_app" step names, by its name or
    // its id; none when no app is found.
    std::function<std::optional<QString>(const std::optional<QString>& name, const std::optional<QString>& id)>
        resolveApp = [](const std::optional<QString>&, const std::optional<QString>&) { return std::nullopt; };
    // Runs "open_url" and "open_app" with their arguments.
    std::function<ToolReply(const QString& tool, const JSONObject& args)> openHandler
        = [](const QString&, const JSONObject&) {
              return ToolReply::failed(QStringLiteral("Opening links and apps is not available."));
          };

    // What the guard counts as the program's own: the configured apps and
    // this program's id, and its process.
    GuardConfig guardConfig() const;

    // The mode the environment gives now over the stored setting (any
    // thread).
    static ComputerMode currentMode(bool shadowSetting);
    static std::int32_t runningPID();
};

} // namespace nemi
