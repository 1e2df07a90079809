#include "ui/design/DesignAccessibility.h"

#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToast.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <mutex>

namespace nemi {

namespace {

class AccessiblePill final : public QAccessibleWidget {
public:
    explicit AccessiblePill(NemiPillButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return button()->accessibleName().isEmpty() ? button()->text() : button()->accessibleName();
        case QAccessible::Value:
            return button()->isLoading() ? QStringLiteral("Loading") : QString();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = button()->isLoading();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (button()->isEnabled() && !button()->isLoading()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    NemiPillButton* button() const { return static_cast<NemiPillButton*>(widget()); }
};

// One element with a fixed name and no children of its own.
class AccessibleLeaf final : public QAccessibleWidget {
public:
    AccessibleLeaf(QWidget* widget, QAccessible::Role role, QString name, bool hidden = false)
        : QAccessibleWidget(widget, role)
        , name_(std::move(name))
        , hidden_(hidden)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? name_ : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = state.invisible || hidden_;
        return state;
    }

private:
    QString name_;
    bool hidden_;
};

// The toast: an alert whose name is what it announces; its text and button
// are its children (the icon is drawn, not a child).
class AccessibleToast final : public QAccessibleWidget {
public:
    explicit AccessibleToast(NemiToast* toast)
        : QAccessibleWidget(toast, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<NemiToast*>(widget())->message().announcement();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* designInterface(const QString&, QObject* object)
{
    if (auto* pill = qobject_cast<NemiPillButton*>(object)) {
        return new AccessiblePill(pill);
    }
    if (auto* toast = qobject_cast<NemiToast*>(object)) {
        return new AccessibleToast(toast);
    }
    if (auto* spinner = qobject_cast<NemiPawSpinner*>(object)) {
        return new AccessibleLeaf(spinner, QAccessible::Animation, QStringLiteral("Loading"));
    }
    if (auto* text = qobject_cast<NemiText*>(object)) {
        return new AccessibleLeaf(text, QAccessible::StaticText, text->text());
    }
    if (auto* typing = qobject_cast<NemiTypingPill*>(object)) {
        return new AccessibleLeaf(typing, QAccessible::Animation, typing->label());
    }
    if (auto* dots = qobject_cast<NemiTypingDots*>(object)) {
        return new AccessibleLeaf(dots, QAccessible::Animation, QString(), true);
    }
    if (auto* sparkles = qobject_cast<NemiSparkles*>(object)) {
        return new AccessibleLeaf(sparkles, QAccessible::Animation, QString(), true);
    }
    return nullptr;
}

} // namespace

void installDesignAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&designInterface); });
}

} // namespace nemi
