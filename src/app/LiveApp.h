#pragma once

#include "agent/AgentSession.h"
#include "app/AgentShellSession.h"
#include "app/AppShell.h"
#include "app/ComputerSwitchMirror.h"
#include "app/AppDeviceTools.h"
#include "app/AppPermissions.h"
#include "app/AppToasts.h"
#include "app/CatLibrary.h"
#include "app/DesktopCat.h"
#include "app/DesktopWindows.h"
#include "app/DevicePolicy.h"
#include "app/PlainTools.h"
#include "app/ServiceStores.h"
#include "app/ServiceLink.h"
#include "app/ComputerUse.h"
#include "app/DesktopNotices.h"
#include "app/HomePanes.h"
#include "app/LiveDesign.h"
#include "app/MemoryLog.h"
#include "chat/ActionNoticeRelay.h"
#include "model/AppModel.h"
#include "platform/ClickMonitor.h"
#include "platform/QtTimers.h"
#include "platform/linux/GSettingsReducedMotion.h"
#include "platform/linux/QtSettingsStore.h"
#include "platform/linux/XTestWatch.h"
#include "tools/ActionLog.h"
#include "tools/ExecutorQueues.h"
#include "ui/approval/ApprovalController.h"
#include "ui/chat/ChatBarController.h"
#include "ui/home/HomeWindowController.h"

#include <QNetworkAccessManager>

#include <functional>

namespace nemi {

// The one object graph of the `nemi` program, made in start-up order and
// living until the process ends; the only place that picks the system's
// pieces. Its larger parts are sub-roots of their own, made in this order:
// the environment as the tool policy reads it, with the one settings file
// (DevicePolicy), the cats on this computer and what reads them (CatLibrary), what the
// windows over the desktop share (DesktopWindows), the desktop cat
// (DesktopCat), the link to the service (ServiceLink), the plain device
// tools (PlainTools), the design context (LiveDesign), computer use's input,
// windows and session (ComputerUse), what the service keeps for the account
// (ServiceStores), the toasts (AppToasts), the
// permissions (AppPermissions), what reaches the person outside the windows
// (DesktopNotices) and the home window's panes (HomePanes).
//
// Members go in the reverse of the order they were made, and that order is
// the program's teardown: the executor queues, which run what was posted to
// them as they end, go before the device tools' and computer use's parts a
// step borrows, and the windows go before the design they draw with. The
// destructor first ends computer use's tasks, so that no step waits on the
// person meanwhile.
class LiveApp {
public:
    // The settings' name for the service's address when "NEMI_API" is not set.
    static const QString serviceURLKey;

    // What the program reads of its surroundings; the tests give their own.
    struct Surroundings {
        // Where the token lives; the keychain's when none.
        TokenStore* tokens = nullptr;
        // The display the hot keys listen on; the default one when empty.
        QByteArray displayName;
        // The decoder module's file; the one beside the program when empty.
        QString decoderModule;
        // The movie reader program; the one beside the decoder module when empty.
        QString movieReader;
        // The built-in cats' folder; the one beside the program when empty.
        QString builtInCats;
        // The program that reads other apps' accessibility; the one beside
        // the program when empty.
        QString accessibilityReader;
        // The program that reads text on the screen for computer use; the
        // one beside the program when empty.
        QString textReader;
        // The build the program was made from, shown after its version; none
        // when empty.
        QString build;
        // What starts Nemi anew for a restart; this program file when none.
        Relauncher* relauncher = nullptr;
        // The open dialog for a photo; the toolkit's when none.
        FilePicker* files = nullptr;
        // What tells the input XTest makes from a person's, for the cards and
        // computer use's buttons; the X server's own watch when none.
        std::function<std::unique_ptr<XTestWatch>()> xtestWatch;
    };

    LiveApp();
    explicit LiveApp(Surroundings surroundings);
    LiveApp(const LiveApp&) = delete;
    LiveApp& operator=(const LiveApp&) = delete;
    ~LiveApp();

    // Wires and starts everything, then takes the link given at launch.
    void launch(const std::optional<QString>& link);

    AppShell& shell() { return shell_; }
    AppModel& model() { return model_; }
    ChatBarController& chatBar() { return chat_; }
    ConversationStore& conversations() { return stores_.conversations(); }
    AgentSession& session() { return agent_; }
    const AgentClient& agentClient() const { return service_.client(); }
    const NemiAPI& api() const { return service_.api(); }
    CatStore& catStore() { return cats_.store(); }
    // The movie readers that decode every cat's clips.
    const DecoderProcesses& movieReaders() { return cats_.decoder(); }
    // The desktop cat.
    const OverlayManager& overlay() const { return cat_.overlay(); }
    const ClipPackLoader& clipLoader() const { return cats_.loader(); }
    const DesignContext& design() const { return design_.context(); }
    // The live stages of the home window's panes.
    CatStageFactory catStages() const { return panes_.stages(); }
    // What the Cats tab shows of each cat: its picture and its abilities.
    CatLooks catLooks() const { return panes_.looks(); }
    // The model's toasts, which a window shows with a host of its own.
    NemiToastCenter& toastCenter() { return toasts_.center(); }
    // The Create tab arms it to hear of the cat being made.
    CatReadyNotifier& catReady() { return desktopNotices_.catReady(); }
    // The toasts over the desktop, such as a card's time-out.
    NemiToastPresenter& floatingToasts() { return toasts_.floating(); }
    HomeWindowController& home() { return home_; }
    OverlayManager& overlay() { return cat_.overlay(); }
    ApprovalController& approvals() { return approval_; }

private:
    // The environment read once: where the settings are kept and what the
    // tool policy judges by.
    const DevicePolicy policy_;
    QtSettingsStore settings_{policy_.settingsFile()};
    QtTimers timers_;
    // First: the libraries mapped as it is made are those of start-up.
    MemoryLog memoryLog_;
    // Before the cat downloads and every service call, which it outlives.
    QNetworkAccessManager network_;
    const GSettingsReducedMotion reducedMotion_;
    CatLibrary cats_;
    DesktopWindows windows_;
    DesktopCat cat_;
    ServiceLink service_;
    // Before the queues, whose work runs them until the queues end.
    PlainTools files_{policy_};
    LiveDesign design_{timers_};
    // Before the device tools, which send its synthetic input, and the
    // queues, whose steps borrow its parts; what its input holds down is let
    // go by the emergency stop on the release queue.
    ComputerUse computerUse_;
    // The device tools with the cat; before the queues, which run them.
    AppDeviceTools deviceTools_;
    ActionLog log_{ActionLog::standardDirectory(), ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    ExecutorQueues queues_;
    ServiceStores stores_{{.api = service_.api(), .cats = cats_.store(), .clips = cats_.loader(), .timers = timers_}};
    AppToasts toasts_;
    // The approval cards, which the session asks through.
    ApprovalController approval_;
    // The windows' view restarts through the shell's quit path.
    AppPermissions permissions_;
    ActionNoticeRelay notices_{
        stores_.conversations(), [this](NemiToastMessage message) { toasts_.port().show(std::move(message)); }};
    AgentSession agent_;
    AgentShellSession session_{agent_, service_.client(), service_.api(), log_, permissions_.center()};
    AppModel model_;
    // The computer-use switch as computer use's executor reads it.
    ComputerSwitchMirror computerSwitch_{model_};
    DesktopNotices desktopNotices_;
    HomePanes panes_;
    HomeWindowController home_;
    // Presses anywhere on the desktop, which close the chat bar; none
    // without XInput 2.
    const std::unique_ptr<ClickMonitor> clicks_;
    ChatBarController chat_;
    // What a tap on the cat does, which the shell sets.
    std::function<void()> catTapped_;
    AppShell shell_;
};

} // namespace nemi
