#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace nemi {

// The app's undo stack, which the Edit menu's Undo works on: each action is
// a step that puts something back, with a name the menu shows.
class UndoManager {
public:
    void registerUndo(std::function<void()> step);
    // Names the newest action.
    void setActionName(const QString& name);

    bool canUndo() const { return !actions_.empty(); }
    // The newest action's name; empty when there is none.
    QString undoActionName() const;
    // "Undo" followed by the newest action's name, when it has one.
    QString undoMenuItemTitle() const;

    // Takes the newest action off the stack and runs its step.
    void undo();
    void removeAllActions();

private:
    struct Action {
        std::function<void()> step;
        QString name;
    };

    std::vector<Action> actions_;
};

} // namespace nemi
