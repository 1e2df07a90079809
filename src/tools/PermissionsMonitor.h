#pragma once

#include "core/design/NemiToastMessage.h"
#include "core/tools/PermissionSnapshot.h"
#include "platform/Relauncher.h"
#include "platform/Timers.h"
#include "tools/PermissionCenter.h"
#include "tools/SerialQueue.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

// The Screen Recording and Accessibility permissions as the windows show
// them, kept fresh: read again whenever asked (the app became active), and
// once a second while at least one view watches. It adds to the permission
// centre the rule that Screen Recording granted after launch waits for a
// restart (the centre decides whether this desktop needs one), and the
// restart itself.
//
// The checks may block (a round trip to the display, a bus call of up to a
// second), so each reading is taken on a thread of the monitor's own and
// applied on the GUI thread; a refresh asked while one reads is taken once
// that one is in. The first reading is the picture at launch. GUI thread.
class PermissionsMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1000};
    static const QString restartFailedText;

    struct Parts {
        // All outlive the monitor.
        PermissionCenter& center;
        Timers& timers;
        Relauncher& relauncher;
        // The app's one way to quit.
        std::function<void()> quit;
        std::function<void(NemiToastMessage)> toast;
    };

    explicit PermissionsMonitor(Parts parts, QObject* parent = nullptr);
    ~PermissionsMonitor() override;

    const PermissionSnapshot& snapshot() const { return snapshot_; }
    // Some permission is granted but in effect only after a restart.
    bool needsRestart() const { return needsRestart_; }
    // A reading is under way or asked for.
    bool reading() const { return reading_; }
    bool polling() const { return poll_.has_value(); }

    // Reads the permissions again, off the GUI thread.
    void refresh();
    // One more view watches: a refresh now and the poll while any watches.
    void startWatching();
    // One view less; a stop without a start changes nothing.
    void stopWatching();
    // Runs the centre's accessibility prompt (on the GUI thread: it is the
    // person's click, and the prompt writes the asked flag), then reads again.
    void requestAccessibility();
    // Starts Nemi anew and quits once the new process has started; when it
    // could not start, stays and says so.
    void restart();

Q_SIGNALS:
    void snapshotChanged();
    void needsRestartChanged();

private:
    void read();
    void apply(const PermissionReading& reading);
    void tick();

    Parts parts_;
    PermissionSnapshot snapshot_;
    bool needsRestart_ = false;
    // Whether Screen Recording was on in the first reading; none before it.
    std::optional<bool> screenAtLaunch_;
    int watchers_ = 0;
    std::optional<Timers::Token> poll_;
    bool reading_ = false;
    bool readAgain_ = false;
    // Last, so it ends (and runs what is still queued) first.
    SerialQueue reads_{QStringLiteral("app.nemi.permissions"), "permissions"};
};

} // namespace nemi
