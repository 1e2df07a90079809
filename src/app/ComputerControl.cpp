#include "app/ComputerControl.h"

#include "model/AppModel.h"
#include "model/ports/ToastPort.h"

namespace nemi {

ComputerControl::ComputerControl(AppModel& model) : model_(&model) {}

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
    NemiToastMessage toast;
    toast.text = QStringLiteral("Nemi does things on its own now. You can switch that off in Settings.");
    toast.systemImage = QStringLiteral("checkmark.circle.fill");
    toast.tone = NemiTone::success;
    model_->toasts().show(std::move(toast));
}

} // namespace nemi
