#include "app/ComputerControl.h"

#include "model/AppModel.h"
#include "ui/design/NemiToastPresenter.h"

namespace nemi {

ComputerControl::ComputerControl(AppModel& model, NemiToastPresenter& toasts)
    : model_(&model)
    , toasts_(toasts)
{
}

bool ComputerControl::isEnabled() const
{
    return model_ && model_->computerControl();
}

void ComputerControl::allow()
{
    if (!model_ || model_->computerControl()) {
        return;
    }
    model_->setComputerControl(true);
    toasts_.show(QStringLiteral("Nemi does things on its own now. You can switch that off in Settings."),
        QStringLiteral("checkmark.circle.fill"), NemiTone::success, std::nullopt, {}, toastInset);
}

} // namespace nemi
