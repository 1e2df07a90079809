#include "ui/cats/CatsAccessibility.h"

#include "core/cats/CatsTabRules.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/NewCatTile.h"
#include "ui/cats/create/DawnProgress.h"
#include "ui/cats/create/PoseTile.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/NemiCard.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <mutex>

namespace nemi {

namespace {

// The card's button as the whole card.
class AccessibleCatCard final : public QAccessibleWidget {
public:
    explicit AccessibleCatCard(NemiCardButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    const CatCard& card() const { return *static_cast<const CatCard*>(widget()->parentWidget()); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return card().accessibleLabel();
        case QAccessible::Description:
            return QStringLiteral("Shows it in the preview.");
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = card().isSelected();
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction(), adopt()}; }
    QString localizedActionDescription(const QString& action) const override
    {
        return action == adopt() ? adopt() : QAccessibleWidget::localizedActionDescription(action);
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            static_cast<NemiCardButton*>(widget())->click();
        } else if (action == adopt()) {
            card().adopt();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString adopt() const { return CatsTabRules::adoptTitle(card().cat().name); }
};

// The dawn bar as one element: "Progress" and its whole percent.
class AccessibleDawnProgress final : public QAccessibleWidget {
public:
    explicit AccessibleDawnProgress(DawnProgress* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Progress");
        case QAccessible::Value:
            return static_cast<const DawnProgress*>(widget())->spokenValue();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A pose tile as one group named as it reads now ("Sits, ready").
class AccessiblePoseTile final : public AccessibleGroup {
public:
    explicit AccessiblePoseTile(PoseTile* tile) : AccessibleGroup(tile) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<const PoseTile*>(widget())->accessibleLabel()
                                         : AccessibleGroup::text(kind);
    }
};

// A decoration a screen reader never meets.
class AccessibleDecoration final : public QAccessibleWidget {
public:
    explicit AccessibleDecoration(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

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

// The Create tab's stepper as its one summary, "Step 2 of 3: Pick poses":
// its pills are not read one by one.
class AccessibleStepper final : public QAccessibleWidget {
public:
    explicit AccessibleStepper(QWidget* stepper) : QAccessibleWidget(stepper, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* catsInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("nemi::NemiCardButton") && qobject_cast<CatCard*>(widget->parentWidget())) {
        return new AccessibleCatCard(static_cast<NemiCardButton*>(widget));
    }
    if (className == QLatin1String("nemi::CreateStepper")) {
        return new AccessibleStepper(widget);
    }
    if (className == QLatin1String("nemi::NewCatTile")) {
        return new AccessibleGroup(widget);
    }
    if (className == QLatin1String("nemi::PoseTile")) {
        return new AccessiblePoseTile(static_cast<PoseTile*>(widget));
    }
    if (className == QLatin1String("nemi::DawnProgress")) {
        return new AccessibleDawnProgress(static_cast<DawnProgress*>(widget));
    }
    if (className == QLatin1String("nemi::YarnBall")) {
        return new AccessibleDecoration(widget);
    }
    return nullptr;
}

} // namespace

void installCatsAccessibility()
{
    // After the design's, so a card's button is asked here first.
    installDesignAccessibility();
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&catsInterface); });
}

} // namespace nemi
