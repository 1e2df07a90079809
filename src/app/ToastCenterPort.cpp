#include "app/ToastCenterPort.h"

#include "ui/design/NemiToastCenter.h"

namespace nemi {

void ToastCenterPort::show(NemiToastMessage message)
{
    center_.show(std::move(message));
}

void ToastCenterPort::withdraw(const QString& group)
{
    // The waiting one first: withdrawing the one on screen brings the
    // waiting one up.
    center_.withdrawWaiting(group);
    center_.withdraw(group);
}

} // namespace nemi
