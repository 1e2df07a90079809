#include "ui/account/AccountAccessibility.h"

#include "ui/account/PasswordRuleChip.h"
#include "ui/account/SignInDivider.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/DesignAccessibility.h"

#include <QAccessibleWidget>

#include <mutex>

namespace nemi {

namespace {

class AccessibleNotice final : public QAccessibleWidget {
public:
    explicit AccessibleNotice(StatusNoticePill* notice)
        : QAccessibleWidget(notice, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<StatusNoticePill*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

class AccessibleRule final : public QAccessibleWidget {
public:
    explicit AccessibleRule(PasswordRuleChip* rule)
        : QAccessibleWidget(rule, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return rule().spokenLabel();
        case QAccessible::Value:
            return rule().spokenValue();
        default:
            return QString();
        }
    }
    // Its chip is drawn for the eye only.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    const PasswordRuleChip& rule() const { return *static_cast<const PasswordRuleChip*>(widget()); }
};

class HiddenDecoration final : public QAccessibleWidget {
public:
    explicit HiddenDecoration(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* accountInterface(const QString&, QObject* object)
{
    if (auto* notice = qobject_cast<StatusNoticePill*>(object)) {
        return new AccessibleNotice(notice);
    }
    if (auto* rule = qobject_cast<PasswordRuleChip*>(object)) {
        return new AccessibleRule(rule);
    }
    if (auto* divider = qobject_cast<SignInDivider*>(object)) {
        return new HiddenDecoration(divider);
    }
    return nullptr;
}

} // namespace

void installAccountAccessibility()
{
    installDesignAccessibility();
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&accountInterface); });
}

} // namespace nemi
