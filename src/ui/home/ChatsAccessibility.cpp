#include "ui/home/ChatsAccessibility.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/NemiPillButton.h"
#include "ui/home/ChatsHeader.h"
#include "ui/home/DaySeparator.h"
#include "ui/home/MessageRow.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace nemi {

namespace {

const QString copyMessage = QStringLiteral("Copy message");

// A heading read as one element, its name asked for each time.
class AccessibleHeading final : public QAccessibleWidget {
public:
    AccessibleHeading(QWidget* widget, std::function<QString()> name)
        : QAccessibleWidget(widget, QAccessible::Heading)
        , name_(std::move(name))
    {
    }

    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? name_() : QString(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    std::function<QString()> name_;
};

// A message row: a group of the parts it shows, without the decorations and
// the copy button, whose work the row's own action does.
class AccessibleMessageRow final : public QAccessibleWidget {
public:
    explicit AccessibleMessageRow(MessageRow* row) : QAccessibleWidget(row, QAccessible::Grouping) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QWidget*> shown = children();
        if (index < 0 || index >= static_cast<int>(shown.size())) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QWidget*> shown = children();
        const auto found = child ? std::ranges::find(shown, child->object()) : shown.end();
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }

    QStringList actionNames() const override
    {
        return row().copyButton() ? QStringList{copyMessage} : QStringList();
    }
    void doAction(const QString& action) override
    {
        if (action == copyMessage && row().copyButton()) {
            row().copyMessage();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    MessageRow& row() const { return *static_cast<MessageRow*>(widget()); }

    std::vector<QWidget*> children() const
    {
        std::vector<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && child->isVisibleTo(widget()) && child != row().copyButton()
                && !AccessibleGroup::isDecoration(child)) {
                shown.push_back(child);
            }
        }
        return shown;
    }
};

QAccessibleInterface* chatsInterface(const QString&, QObject* object)
{
    if (auto* header = qobject_cast<ChatsHeader*>(object)) {
        return new AccessibleHeading(header, [header] { return header->spoken(); });
    }
    if (auto* day = qobject_cast<DaySeparator*>(object)) {
        return new AccessibleHeading(day, [day] { return day->accessibleName(); });
    }
    if (auto* row = qobject_cast<MessageRow*>(object)) {
        return new AccessibleMessageRow(row);
    }
    return nullptr;
}

} // namespace

void installChatsAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&chatsInterface); });
}

} // namespace nemi
