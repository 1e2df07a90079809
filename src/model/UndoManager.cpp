#include "model/UndoManager.h"

namespace nemi {

void UndoManager::registerUndo(std::function<void()> step)
{
    actions_.push_back({std::move(step), QString()});
}

void UndoManager::setActionName(const QString& name)
{
    if (!actions_.empty()) {
        actions_.back().name = name;
    }
}

QString UndoManager::undoActionName() const
{
    return actions_.empty() ? QString() : actions_.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + name;
}

void UndoManager::undo()
{
    if (actions_.empty()) {
        return;
    }
    // Off the stack before it runs: the step may register or clear actions.
    std::function<void()> step = std::move(actions_.back().step);
    actions_.pop_back();
    step();
}

void UndoManager::removeAllActions()
{
    actions_.clear();
}

} // namespace nemi
