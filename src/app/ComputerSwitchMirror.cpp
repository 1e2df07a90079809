#include "app/ComputerSwitchMirror.h"

#include "model/AppModel.h"

namespace nemi {

ComputerSwitchMirror::ComputerSwitchMirror(AppModel& model)
    : on_(std::make_shared<std::atomic<bool>>(model.computerControl()))
{
    // The model is the sender, so it exists whenever the first one runs.
    changed_ = QObject::connect(
        &model, &AppModel::computerControlChanged, [on = on_, &model] { on->store(model.computerControl()); });
    gone_ = QObject::connect(&model, &QObject::destroyed, [on = on_] { on->store(false); });
}

ComputerSwitchMirror::~ComputerSwitchMirror()
{
    QObject::disconnect(changed_);
    QObject::disconnect(gone_);
    on_->store(false);
}

std::function<bool()> ComputerSwitchMirror::reader() const
{
    return [on = on_] { return on->load(); };
}

} // namespace nemi
