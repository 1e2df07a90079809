#pragma once

#include "model/HomeTab.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace nemi {

class AppModel;

// The home window's own menu bar, made anew each time the window shows: the
// tab, chat and find commands act on the model; Undo, Redo, Cut, Copy,
// Paste and Select All go to the text field with the keyboard, and Undo
// without one undoes the model's last undoable action; the window commands
// act on the window. Every item is checked when its menu opens and again
// just before its shortcut runs, so a disabled item never runs.
class HomeMainMenu final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        // Outlives this object.
        AppModel& model;
        // Brings the home window to the front.
        std::function<void()> showWindow;
        // The app's one quit routine.
        std::function<void()> quit;
    };

    explicit HomeMainMenu(Parts parts, QObject* parent = nullptr);

    // A new menu bar, installed on the window in place of the one it had.
    QMenuBar* build(QMainWindow& window);

    // The menu's own commands.
    void openSettings();
    void newChat();
    void renameChat();
    void deleteChat();
    void find();
    void selectTab(HomeTab tab);

    // Enables and titles every item of the installed menu bar as things are
    // now.
    void validate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* appMenu(QMenuBar& bar, QMainWindow& window);
    QMenu* fileMenu(QMenuBar& bar, QMainWindow& window);
    QMenu* editMenu(QMenuBar& bar);
    QMenu* viewMenu(QMenuBar& bar);
    QMenu* windowMenu(QMenuBar& bar, QMainWindow& window);
    // An item whose shortcut is checked before it runs.
    QAction* item(QMenu& menu, const QString& title, const QString& keys, std::function<void()> run);
    void edit(const QString& command);
    bool canEdit(const QString& command) const;

    AppModel& model_;
    std::function<void()> showWindow_;
    std::function<void()> quit_;
    QPointer<QMenuBar> bar_;
};

} // namespace nemi
