#include "ui/design/DesignAccessibility.h"

#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiSwitch.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToast.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <mutex>
#include <optional>

namespace nemi {

namespace {

// The texts an element holds, in reading order: what a button whose label is
// a whole card says.
QStringList spokenTexts(const QAccessibleInterface& element)
{
    QStringList texts;
    for (int i = 0; i < element.childCount(); ++i) {
        const QAccessibleInterface* child = element.child(i);
        if (!child || child->state().invisible) {
            continue;
        }
        if (child->role() == QAccessible::StaticText || child->role() == QAccessible::Heading) {
            if (const QString name = child->text(QAccessible::Name); !name.isEmpty()) {
                texts.append(name);
            }
        } else {
            texts.append(spokenTexts(*child));
        }
    }
    return texts;
}

// The design's own buttons. A pill says "Loading" while busy, else the value
// it is given; the switch is a checkable button whose value is "On" or
// "Off"; segments and sidebar rows tell which one is selected.
class AccessibleButton final : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            if (!button()->accessibleName().isEmpty()) {
                return button()->accessibleName();
            }
            if (qobject_cast<NemiCardButton*>(button())) {
                return spokenTexts(*this).join(QStringLiteral(", "));
            }
            return button()->text();
        case QAccessible::Value:
            if (isLoading()) {
                return QStringLiteral("Loading");
            }
            if (qobject_cast<NemiSwitch*>(button())) {
                return button()->isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
            }
            if (const auto* pill = qobject_cast<NemiPillButton*>(button())) {
                return pill->accessibleValue();
            }
            return {};
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = isLoading();
        state.pressed = button()->isDown();
        if (qobject_cast<NemiSwitch*>(button())) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        if (const auto selected = isSelected()) {
            state.selectable = true;
            state.selected = *selected;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (qobject_cast<NemiSwitch*>(button())) {
            names.append(toggleAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() || (action == toggleAction() && qobject_cast<NemiSwitch*>(button()))) {
            if (button()->isEnabled() && !isLoading()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    bool isLoading() const
    {
        const auto* pill = qobject_cast<NemiPillButton*>(button());
        return pill && pill->isLoading();
    }

    std::optional<bool> isSelected() const
    {
        if (const auto* segment = qobject_cast<NemiSegmentButton*>(button())) {
            return segment->isSelected();
        }
        if (const auto* row = qobject_cast<NemiSidebarRow*>(button())) {
            return row->isSelected();
        }
        return std::nullopt;
    }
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

// A text, or a heading, read as it stands now, since it may change.
class AccessibleText final : public QAccessibleWidget {
public:
    explicit AccessibleText(NemiText* text)
        : QAccessibleWidget(text, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return nemiText().isHeading() ? QAccessible::Heading : QAccessible::StaticText;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? nemiText().text() : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    const NemiText& nemiText() const { return *static_cast<const NemiText*>(widget()); }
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
    if (auto* chip = qobject_cast<NemiChip*>(object); chip && !chip->isButton()) {
        return new AccessibleLeaf(chip, QAccessible::StaticText, chip->title());
    }
    if (qobject_cast<NemiPillButton*>(object) || qobject_cast<NemiSwitch*>(object)
        || qobject_cast<NemiSegmentButton*>(object) || qobject_cast<NemiSidebarRow*>(object)
        || qobject_cast<NemiChip*>(object) || qobject_cast<NemiCardButton*>(object)) {
        return new AccessibleButton(static_cast<QAbstractButton*>(object));
    }
    if (auto* toast = qobject_cast<NemiToast*>(object)) {
        return new AccessibleToast(toast);
    }
    if (auto* spinner = qobject_cast<NemiPawSpinner*>(object)) {
        return new AccessibleLeaf(spinner, QAccessible::Animation, QStringLiteral("Loading"));
    }
    if (auto* text = qobject_cast<NemiText*>(object)) {
        return new AccessibleText(text);
    }
    if (auto* badge = qobject_cast<NemiBadge*>(object)) {
        return new AccessibleLeaf(badge, QAccessible::StaticText, badge->spokenLabel().value_or(badge->text()));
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
    if (auto* look = qobject_cast<FadingLook*>(object)) {
        return new AccessibleLeaf(look, QAccessible::Graphic, QString(), true);
    }
    if (auto* mark = qobject_cast<NemiMark*>(object)) {
        return new AccessibleLeaf(
            mark, QAccessible::Graphic, mark->accessibilityLabel().value_or(QString()), mark->isDecorative());
    }
    if (auto* tile = qobject_cast<NemiTile*>(object)) {
        return new AccessibleLeaf(tile, QAccessible::Graphic, QString(), true);
    }
    if (auto* empty = qobject_cast<NemiEmptyState*>(object)) {
        // Its texts and button are its children; its mark is drawn, not one.
        return new QAccessibleWidget(empty, QAccessible::Grouping);
    }
    if (auto* background = qobject_cast<NemiBackground*>(object)) {
        return new AccessibleLeaf(background, QAccessible::Graphic, QString(), true);
    }
    return nullptr;
}

} // namespace

AccessibleGroup::AccessibleGroup(QWidget* block, QString name)
    : QAccessibleWidget(block, QAccessible::Grouping)
    , name_(std::move(name))
{
}

QString AccessibleGroup::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? name_ : QAccessibleWidget::text(kind);
}

bool AccessibleGroup::isDecoration(const QWidget* widget)
{
    if (const auto* mark = qobject_cast<const NemiMark*>(widget)) {
        return mark->isDecorative();
    }
    return qobject_cast<const NemiSparkles*>(widget) || qobject_cast<const NemiTypingDots*>(widget)
        || qobject_cast<const FadingLook*>(widget);
}

std::vector<QWidget*> AccessibleGroup::children() const
{
    std::vector<QWidget*> out;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisibleTo(widget()) && !isDecoration(child)) {
            out.push_back(child);
        }
    }
    return out;
}

int AccessibleGroup::childCount() const
{
    return static_cast<int>(children().size());
}

QAccessibleInterface* AccessibleGroup::child(int index) const
{
    const std::vector<QWidget*> shown = children();
    if (index < 0 || index >= static_cast<int>(shown.size())) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
}

int AccessibleGroup::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) {
        return -1;
    }
    const std::vector<QWidget*> shown = children();
    const auto found = std::find(shown.begin(), shown.end(), child->object());
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
}

void installDesignAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&designInterface); });
}

} // namespace nemi
