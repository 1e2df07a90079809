#include "ui/account/PasswordRuleChip.h"

#include "core/account/SignInForm.h"
#include "ui/account/AccountAccessibility.h"
#include "ui/design/NemiChip.h"

namespace nemi {

PasswordRuleChip::PasswordRuleChip(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
{
    installAccountAccessibility();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

void PasswordRuleChip::setMet(bool met)
{
    if (met == met_) {
        return;
    }
    met_ = met;
    rebuild();
}

void PasswordRuleChip::rebuild()
{
    // A chip's look is fixed when it is made.
    delete chip_;
    chip_ = new NemiChip(design_, QStringLiteral("%1+ characters").arg(SignInForm::minimumPasswordLength),
        met_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        met_ ? NemiChipStyle::tone(NemiTone::success) : NemiChipStyle::outline(), {}, this);
    chip_->resize(chip_->sizeHint());
    chip_->show();
    updateGeometry();
    update();
}

QString PasswordRuleChip::spokenLabel() const
{
    return QStringLiteral("Password needs %1 or more characters").arg(SignInForm::minimumPasswordLength);
}

QString PasswordRuleChip::spokenValue() const
{
    return met_ ? QStringLiteral("Done") : QStringLiteral("Not yet");
}

QSize PasswordRuleChip::sizeHint() const
{
    return chip_->sizeHint();
}

} // namespace nemi
