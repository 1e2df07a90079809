#pragma once

#include "core/design/ColorScheme.h"
#include "model/ports/HomeWindowPort.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace nemi {

class AppModel;
class HomeMainMenu;
class DesignContext;
class SettingsStore;

// The home window: the app's one ordinary window, titled "Nemi", decorated
// by the window manager, painted in the ground colour of the scheme under
// its view. Closing it deletes it with everything in it.
class HomeWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit HomeWindow(const DesignContext& design);

    // The colour under the window's content in a scheme.
    static QColor ground(ColorScheme scheme);

Q_SIGNALS:
    // Moved, resized or closing: its frame is worth keeping.
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const DesignContext& design_;
};

// Owns the home window: makes it on the first show after each close (at the
// frame kept under "Nemi.HomeWindow", else centred), keeps its frame there as
// it moves, resizes and closes, and brings it to the front on the asked tab
// and chat. A frame grown too large for its screen is put back first (see
// HomeWindowFrame). The app is not a dock application: its task-bar entry
// comes and goes with the window, and closing it never ends the app. Main
// thread only.
class HomeWindowController final : public QObject, public HomeWindowPort {
    Q_OBJECT

public:
    static const QString frameKey;

    // Makes the window's content, given the window.
    using MakeView = std::function<QWidget*(QWidget& window)>;

    struct Parts {
        AppModel& model;
        const DesignContext& design;
        // Where the frame is kept.
        SettingsStore& settings;
        MakeView makeView;
        // The app's one quit routine, for the main menu's Quit.
        std::function<void()> quit;
    };

    explicit HomeWindowController(Parts parts, QObject* parent = nullptr);
    ~HomeWindowController() override;

    void show(std::optional<HomeTab> tab, const std::optional<QString>& conversation) override;
    // Onboarding has its own sign-in step: while it shows, no sheet.
    void showSignIn() override;

    // The window while it exists.
    HomeWindow* window() const { return window_; }

private:
    HomeWindow* makeWindow();
    void guardSize(HomeWindow& window) const;
    void keepFrame();

    Parts p_;
    QPointer<HomeWindow> window_;
    // Builds the window's menu bar anew on every show.
    HomeMainMenu* menu_;
};

} // namespace nemi
