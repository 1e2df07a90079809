#pragma once

#include "app/ChatBarToggle.h"
#include "app/ComputerControl.h"
#include "app/LinkRouter.h"
#include "app/QuitPath.h"
#include "app/Reminders.h"
#include "app/StopPath.h"

#include <QObject>

#include <functional>
#include <memory>

namespace nemi {

class AccountService;
class AppModel;
class AppNotifications;
class ChatBarPort;
class DesignContext;
class HomeWindowPort;
class HotKeys;
class MenuBarController;
class NemiToastPresenter;
class Notifier;
class SettingsStore;
class ShellSession;
class StatusItem;
class Timers;
class TokenStore;

// Puts the app together once its parts exist: fills the slots through which
// they report to each other, starts the session, makes the tray icon,
// registers the hot keys and opens onboarding on a first run. It only
// wires; what the wiring runs lives in classes of its own (the stop path,
// the chat toggle with the tap rule, reminders, links). Main thread only.
class AppShell final : public QObject {
    Q_OBJECT

public:
    // Everything here outlives the shell.
    struct Parts {
        AppModel& model;
        ShellSession& session;
        AccountService& account;
        TokenStore& tokens;
        HomeWindowPort& home;
        ChatBarPort& chat;
        // The desktop cat's tap slot, and the stop button of computer use.
        std::function<void()>& catTapped;
        std::function<void()>& computerStop;
        // Tells the desktop cat that the agent has news.
        std::function<void()> agentNews;
        AppNotifications& notifications;
        Notifier& notifier;
        HotKeys& hotKeys;
        StatusItem& tray;
        const DesignContext& design;
        // Notes that come while no window may be open.
        NemiToastPresenter& floatingToasts;
        SettingsStore& settings;
        Timers& timers;
    };

    // How long after a first start the home window opens for onboarding.
    static constexpr std::chrono::milliseconds onboardingDelay{600};
    // How long the cat looks confused after an approval went unanswered.
    static constexpr double confusedSeconds = 4.0;

    explicit AppShell(Parts parts, QObject* parent = nullptr);
    ~AppShell() override;

    // Wires and starts everything, in order; once.
    void launch();
    // A later launch's message: a link, or "reopen" for the home window.
    void open(const QString& message);

    StopPath& stopPath() { return stop_; }
    QuitPath& quitPath() { return quit_; }
    MenuBarController* menuBar() const { return menuBar_.get(); }

private:
    void wireSession();
    void wireWindows();
    void registerHotKeys();
    void scheduleOnboarding();

    Parts p_;
    StopPath stop_;
    QuitPath quit_;
    ChatBarToggle toggle_;
    Reminders reminders_;
    LinkRouter links_;
    ComputerControl computer_;
    std::unique_ptr<MenuBarController> menuBar_;
};

} // namespace nemi
