#include "ui/home/SidebarAccessibility.h"

#include "ui/home/ChatListModel.h"
#include "ui/home/HomeSidebar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>
#include <mutex>

namespace nemi {

namespace {

const QString renameAction = QStringLiteral("Rename");
const QString deleteAction = QStringLiteral("Delete");

// The header: one element that says who is on the desktop.
class AccessibleSidebarHeader final : public QAccessibleWidget {
public:
    AccessibleSidebarHeader(QWidget* header, const HomeSidebar& sidebar)
        : QAccessibleWidget(header, QAccessible::StaticText)
        , sidebar_(&sidebar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && sidebar_ ? sidebar_->headerLabel() : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    QPointer<const HomeSidebar> sidebar_;
};

// One chat of the list, known by its id so that it stays the same item
// while the list around it changes; gone with its chat.
class AccessibleChatRow final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleChatRow(ChatListView& list, QString id)
        : list_(&list)
        , id_(std::move(id))
    {
    }

    const QString& id() const { return id_; }

    bool isValid() const override { return list_ && row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return list_ ? QAccessible::queryAccessibleInterface(list_) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The rename field, while the chat's title is being edited.
    int childCount() const override { return field() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QWidget* shown = field();
        return index == 0 && shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QWidget* shown = field();
        return shown && child && child->object() == shown ? 0 : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? index().data(Qt::AccessibleTextRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect shown = list_->visualRect(index());
        return QRect(list_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = list_->hasFocus() && list_->currentIndex() == index();
        state.invisible = !list_->isVisible() || !list_->viewport()->rect().intersects(list_->visualRect(index()));
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {renameAction, deleteAction}; }
    void doAction(const QString& action) override
    {
        if (!isValid()) {
            return;
        }
        // Taken first: the chat may leave the list, and this item with it.
        const QPointer<ChatListView> list = list_;
        const QString id = id_;
        if (action == renameAction) {
            list->rename(id);
        } else if (action == deleteAction) {
            list->remove(id);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        return action == deleteAction ? QStringList{QStringLiteral("Delete")} : QStringList();
    }

private:
    int row() const
    {
        const auto* model = qobject_cast<const ChatListModel*>(list_->model());
        return model ? model->rowOf(id_) : -1;
    }
    QModelIndex index() const { return list_->model()->index(row(), 0); }
    QWidget* field() const { return isValid() ? list_->indexWidget(index()) : nullptr; }

    QPointer<ChatListView> list_;
    QString id_;
};

// The chat list: one item per listed chat. Items are made as they are asked
// for and kept by chat id until their chat leaves the list.
class AccessibleChatList final : public QAccessibleWidget {
public:
    explicit AccessibleChatList(ChatListView* list)
        : QAccessibleWidget(list, QAccessible::List)
    {
        QAbstractItemModel* model = list->model();
        QObject::connect(model, &QAbstractItemModel::modelReset, list, [this] { prune(); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, list, [this] { prune(); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, [this] { prune(); });
    }
    ~AccessibleChatList() override
    {
        for (const auto& [id, made] : rows_) {
            QAccessible::deleteAccessibleInterface(made);
        }
    }

    int childCount() const override { return list().model()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        const QString id = list().idAt(list().model()->index(index, 0));
        auto found = rows_.find(id);
        if (found == rows_.end()) {
            auto* made = new AccessibleChatRow(list(), id);
            found = rows_.emplace(id, QAccessible::registerAccessibleInterface(made)).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const AccessibleChatRow*>(child);
        const auto* model = qobject_cast<const ChatListModel*>(list().model());
        return row && model ? model->rowOf(row->id()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = list().indexAt(list().viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    ChatListView& list() const { return *static_cast<ChatListView*>(widget()); }

    // Drops the items whose chat is no longer listed.
    void prune()
    {
        const auto* model = qobject_cast<const ChatListModel*>(list().model());
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (!model || model->rowOf(it->first) < 0) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable std::map<QString, QAccessible::Id> rows_;
};

QAccessibleInterface* sidebarInterface(const QString&, QObject* object)
{
    if (auto* list = qobject_cast<ChatListView*>(object)) {
        return new AccessibleChatList(list);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (auto* sidebar = widget ? qobject_cast<HomeSidebar*>(widget->parentWidget()) : nullptr;
        sidebar && &sidebar->header() == widget) {
        return new AccessibleSidebarHeader(widget, *sidebar);
    }
    return nullptr;
}

} // namespace

void installSidebarAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&sidebarInterface); });
}

} // namespace nemi
