#pragma once

#include "agent/AgentSession.h"
#include "app/AgentShellSession.h"
#include "app/AppShell.h"
#include "app/ComputerSwitchMirror.h"
#include "app/HotKeys.h"
#include "app/LiveCatStudio.h"
#include "app/LiveConversationStore.h"
#include "app/AppDeviceTools.h"
#include "app/OverlayDesktopCat.h"
#include "app/LivePermissionsMonitor.h"
#include "app/MemoryLog.h"
#include "app/ToastCenterPort.h"
#include "cats/CatPictures.h"
#include "cats/CatStore.h"
#include "cats/CatStudio.h"
#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/NetworkCatDownloader.h"
#include "cats/decoding/DecoderProcesses.h"
#include "cats/decoding/MovieCodecModule.h"
#include "chat/ActionNoticeRelay.h"
#include "computer/ComputerSession.h"
#include "chat/ConversationStore.h"
#include "model/AppModel.h"
#include "overlay/OverlayManager.h"
#include "platform/AppNotifications.h"
#include "platform/ClickMonitor.h"
#include "platform/InputOrigin.h"
#include "platform/PointerMoves.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/QtTimers.h"
#include "platform/linux/AlertAnnouncer.h"
#include "platform/linux/DBusNotifier.h"
#include "platform/linux/DesktopAccessibility.h"
#include "platform/linux/DesktopColorScheme.h"
#include "platform/linux/DialogFilePicker.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/GSettingsReducedMotion.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/LinuxPowerMode.h"
#include "platform/linux/ProcessRelauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/NetworkImageLoader.h"
#include "platform/linux/QtSettingsStore.h"
#include "platform/linux/SchemeHandlerRegistration.h"
#include "platform/linux/SilentHapticPerformer.h"
#include "platform/linux/TrayStatusItem.h"
#include "platform/linux/WalkFileIndex.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11PictureWindows.h"
#include "platform/linux/X11TopStacking.h"
#include "platform/linux/X11WindowShaper.h"
#include "platform/linux/XTestWatch.h"
#include "service/AccountService.h"
#include "service/AgentClient.h"
#include "service/KeychainTokenStore.h"
#include "service/NemiAPI.h"
#include "system/DrawnRegions.h"
#include "system/SystemDesktop.h"
#include "tools/ActionLog.h"
#include "tools/ComputerActivity.h"
#include "tools/ExecutorQueues.h"
#include "tools/HeldInput.h"
#include "tools/PermissionCenter.h"
#include "tools/PermissionsMonitor.h"
#include "tools/SafeTools.h"
#include "ui/approval/ApprovalController.h"
#include "ui/chat/ChatBarController.h"
#include "ui/computer/AgentHUDController.h"
#include "ui/computer/ComputerCardController.h"
#include "ui/computer/PointerMarkController.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiApplicationScheme.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/cats/CatLooks.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/design/NemiToastPresenter.h"
#include "ui/home/HomeWindowController.h"
#include "ui/livecat/LiveCatEnvironment.h"
#include "ui/livecat/LiveCatStage.h"

#include <QNetworkAccessManager>

#include <functional>

namespace nemi {

// The one object graph of the `nemi` program, made in start-up order and
// living until the process ends; stand-ins hold the places of the parts
// not built yet.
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
    ConversationStore& conversations() { return conversationStore_; }
    AgentSession& session() { return agent_; }
    const AgentClient& agentClient() const { return client_; }
    const NemiAPI& api() const { return api_; }
    CatStore& catStore() { return catStore_; }
    // The desktop cat.
    const OverlayManager& overlay() const { return overlay_; }
    const ClipPackLoader& clipLoader() const { return clipLoader_; }
    const DesignContext& design() const { return design_; }
    // The live stages of the home window's panes.
    CatStageFactory catStages() const { return LiveCatStage::factory(design_, liveCats_); }
    // What the Cats tab shows of each cat: its picture and its abilities.
    CatLooks catLooks() { return CatLooks::over(catStore_, clipLoader_, catPictures_); }
    // The model's toasts, which a window shows with a host of its own.
    NemiToastCenter& toastCenter() { return toastCenter_; }
    // The Create tab arms it to hear of the cat being made.
    CatReadyNotifier& catReady() { return catReady_; }
    // The toasts over the desktop, such as a card's time-out.
    NemiToastPresenter& floatingToasts() { return toastPresenter_; }
    HomeWindowController& home() { return home_; }
    OverlayManager& overlay() { return overlay_; }
    ApprovalController& approvals() { return approval_; }

private:
    // The home window's content, with the panes built so far.
    QWidget* makeHomeView(QWidget& window);

    QtSettingsStore settings_;
    QtTimers timers_;
    // First: the libraries mapped as it is made are those of start-up.
    MemoryLog memoryLog_;
    // Before the cat downloads and every service call, which it outlives.
    QNetworkAccessManager network_;
    NetworkCatDownloader downloader_{network_};
    CatStore catStore_;
    LinuxPowerMode powerMode_;
    // Before everything that decodes, which it outlives.
    DecoderProcesses decoder_;
    const CodecClipDurationReader durations_{decoder_.source()};
    const ClipPackLoader clipLoader_{durations_};
    // The cats' card pictures, kept until the store reloads.
    CatPictures catPictures_{catStore_, clipLoader_, decoder_.source()};
    const GSettingsReducedMotion reducedMotion_;
    // Computer use tells it around each step's input, from its own thread.
    ComputerActivity computerActivity_;
    // The paw's captions and the approval cards are said through it.
    AlertAnnouncer announcer_;
    // Where the overlay's windows draw, which they tell and computer use's
    // captures read.
    const std::shared_ptr<DrawnRegions> drawnRegions_ = std::make_shared<DrawnRegions>();
    // Raises the program's unmanaged windows again over a window the window
    // manager raises; none off X11.
    const std::unique_ptr<X11TopStacking> stacking_ = X11TopStacking::open();
    // The overlay's, the approval cards' and computer use's windows share
    // the compositor's state and the shaping; none off X11.
    const std::unique_ptr<X11Compositor> compositor_ = X11Compositor::open();
    X11WindowShaper shaper_;
    X11PictureWindows pictureWindows_;
    OverlayManager overlay_;
    OverlayDesktopCat desktopCat_{overlay_};
    std::unique_ptr<KeychainTokenStore> keychain_;
    TokenStore& tokens_;
    DialogFilePicker dialogPicker_;
    FilePicker& picker_;
    // The drawn poses' previews, fetched without the service's headers.
    NetworkImageLoader previews_;
    NemiAPI api_;
    // The plain device tools and the desktop computer use reads; before the
    // queues, whose work runs them until the queues end.
    LinuxWorkspace workspace_;
    FreedesktopTrash trash_{workspace_.dataHome(), QStringList{workspace_.home()} + workspace_.volumeRoots()};
    WalkFileIndex fileIndex_;
    SafeTools files_;
    // None off X11.
    std::unique_ptr<SystemDesktop> desktop_;
    // The one source of synthetic input (none off X11): computer use's input
    // goes through it, and what that holds down is let go by the emergency
    // stop on the release queue, before the queues for that reason;
    // approvals tell its input from a person's.
    const std::shared_ptr<SyntheticEvents> syntheticEvents_;
    // The device tools with the cat; before the queues, which run them.
    AppDeviceTools deviceTools_;
    HeldInput heldInput_;
    ActionLog log_{ActionLog::standardDirectory(), ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    ExecutorQueues queues_;
    AgentClient client_{api_, timers_};
    AccountService account_;
    CatStudio catStudio_{api_, catStore_, clipLoader_, timers_};
    LiveCatStudio studio_{catStudio_};
    ConversationStore conversationStore_{api_};
    LiveConversationStore conversations_{conversationStore_};
    DesktopColorScheme colorScheme_;
    Appearance appearance_{colorScheme_};
    DesktopAccessibility accessibility_;
    SilentHapticPerformer hapticPerformer_;
    NemiHaptics haptics_{timers_, hapticPerformer_};
    DesignContext design_{appearance_, accessibility_, haptics_, timers_};
    // What the toolkit draws itself (menus, message boxes, the file dialog,
    // tooltips) in the design's scheme.
    NemiApplicationScheme applicationScheme_{design_};
    // What the live cats of the windows stand on; it outlives them all.
    const LiveCatEnvironment liveCats_ =
        LiveCatEnvironment::live(catStore_, clipLoader_, movieDecoder(decoder_.source()), reducedMotion_);
    NemiToastCenter toastCenter_;
    // The approval cards, which the session asks through.
    QtKeyMonitoring keyMonitor_;
    const std::unique_ptr<InputOrigin> inputOrigin_;
    // Computer use's windows: the HUD, which takes clicks only near a
    // person's pointer (none tells it without XInput 2), and the ring.
    const std::unique_ptr<PointerMoves> pointerMoves_;
    AgentHUDController hud_;
    PointerMarkController pointerMark_;
    // Computer use's approval card, which approves only on a person's click.
    ComputerCardController computerCard_;
    NemiToastPresenter toastPresenter_;
    ApprovalController approval_;
    ToastCenterPort toasts_{toastCenter_};
    LinuxPermissionProbes probes_;
    PermissionCenter permissionCenter_{settings_, probes_};
    ProcessRelauncher programRelauncher_;
    Relauncher& relauncher_;
    // The windows' view of the permissions; it restarts through the shell's
    // quit path.
    PermissionsMonitor permissionsMonitor_{PermissionsMonitor::Parts{
        .center = permissionCenter_,
        .timers = timers_,
        .relauncher = relauncher_,
        .quit = [this] { shell_.quitPath().quit(); },
        .toast = [this](NemiToastMessage message) { toasts_.show(std::move(message)); },
    }};
    LivePermissionsMonitor permissions_{permissionsMonitor_};
    ActionNoticeRelay notices_{conversationStore_, [this](NemiToastMessage message) { toasts_.show(std::move(message)); }};
    AgentSession agent_;
    AgentShellSession session_{agent_, client_, api_, log_, permissionCenter_};
    AppModel model_;
    // The computer-use switch as computer use's executor reads it.
    ComputerSwitchMirror computerSwitch_{model_};
    HomeWindowController home_;
    // Presses anywhere on the desktop, which close the chat bar; none
    // without XInput 2.
    const std::unique_ptr<ClickMonitor> clicks_;
    ChatBarController chat_;
    // The stop button of computer use, when it is built.
    std::function<void()> computerStop_;
    // What a tap on the cat does, which the shell sets.
    std::function<void()> catTapped_;
    // The session the router hands computer-use calls to; none off X11.
    std::shared_ptr<ComputerSession> computer_;
    AppNotifications notifications_;
    DBusNotifier notifier_;
    CatReadyNotifier catReady_{notifier_, &CatReadyNotifier::applicationInFront};
    TrayStatusItem tray_;
    HotKeys hotKeys_;
    AppShell shell_;
    SchemeHandlerRegistration links_;
    const QString build_;
};

} // namespace nemi
