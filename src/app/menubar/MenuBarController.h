#pragma once

#include "app/menubar/MenuBarGlyph.h"
#include "app/menubar/MenuBarMenu.h"
#include "app/menubar/MenuBarWiggle.h"
#include "core/app/MenuBarStatus.h"

#include <QObject>

#include <functional>
#include <optional>

namespace nemi {

class AppModel;
class AppNotifications;
class ChatBarPort;
class DesignContext;
class HomeWindowPort;
class StatusItem;

// The app's one permanent piece of interface: the tray icon with its menu.
// It wires the model's status to the icon (glyph, wiggle, dimming, sign-in
// dot, tool tip) and to the menu, and the menu's commands to the windows,
// the desktop cat and the app's stop routine. Main thread only.
class MenuBarController final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        AppModel& model;
        HomeWindowPort& home;
        ChatBarPort& chat;
        StatusItem& item;
        AppNotifications& notifications;
        const DesignContext& design;
        // The app's one stop routine, which "Stop everything" runs.
        std::function<void()> stop;
        // The app's one quit routine, which "Quit Nemi" runs.
        std::function<void()> quit;
        // The keyboard modifiers held right now; the system's when absent.
        std::function<Qt::KeyboardModifiers()> modifiers;
    };

    // How long a debug animation plays.
    static constexpr double debugAnimationSeconds = 2.4;

    explicit MenuBarController(Neighbours neighbours);

    static MenuBarStatus status(const AppModel& model);

    // Reads the status from the model and applies it when it changed.
    void refresh();

    const std::optional<MenuBarStatus>& shownStatus() const { return shown_; }
    MenuBarMenu& menu() { return menu_; }
    bool isWiggling() const { return wiggle_.isRunning(); }

private:
    MenuBarMenu::Commands commands();
    void apply(const MenuBarStatus& status);
    void showGlyph(double angle);
    void prepareMenu();
    void togglePause();
    void flipFacing();

    Neighbours n_;
    MenuBarMenu menu_;
    MenuBarGlyph glyph_;
    MenuBarWiggle wiggle_;
    std::optional<MenuBarStatus> shown_;
    double angle_ = 0;
};

} // namespace nemi
