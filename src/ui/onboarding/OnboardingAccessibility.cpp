#include "ui/onboarding/OnboardingAccessibility.h"

#include "ui/account/AccountAccessibility.h"
#include "ui/onboarding/Bobbing.h"
#include "ui/onboarding/HowRow.h"
#include "ui/onboarding/OnboardingDots.h"
#include "ui/onboarding/PermissionRow.h"
#include "ui/onboarding/StepViews.h"

#include <QAccessibleWidget>

#include <mutex>

namespace nemi {

namespace {

// One element with a fixed name, its parts left out.
class OnboardingLeaf final : public QAccessibleWidget {
public:
    OnboardingLeaf(QWidget* widget, QAccessible::Role role, QString name)
        : QAccessibleWidget(widget, role)
        , name_(std::move(name))
    {
    }

    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? name_ : QString(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    QString name_;
};

QAccessibleInterface* onboardingInterface(const QString&, QObject* object)
{
    if (auto* mark = qobject_cast<Bobbing*>(object)) {
        return new OnboardingLeaf(mark, QAccessible::Graphic, mark->accessibilityLabel());
    }
    if (auto* dots = qobject_cast<OnboardingDots*>(object)) {
        return new OnboardingLeaf(dots, QAccessible::StaticText, dots->spokenLabel());
    }
    if (auto* row = qobject_cast<HowRow*>(object)) {
        return new OnboardingLeaf(row, QAccessible::StaticText, row->spokenLabel());
    }
    if (auto* row = qobject_cast<PermissionRow*>(object)) {
        return new OnboardingLeaf(row, QAccessible::StaticText, row->spokenLabel());
    }
    if (auto* hint = qobject_cast<StopHint*>(object)) {
        return new OnboardingLeaf(hint, QAccessible::StaticText, hint->spokenLabel());
    }
    return nullptr;
}

} // namespace

void installOnboardingAccessibility()
{
    installAccountAccessibility();
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&onboardingInterface); });
}

} // namespace nemi
