#pragma once

#include "model/ports/ToastPort.h"

namespace nemi {

class NemiToastCenter;

// The model's toasts, shown by the home window's toast centre.
class ToastCenterPort final : public ToastPort {
public:
    // The centre outlives this object.
    explicit ToastCenterPort(NemiToastCenter& center) : center_(center) {}

    void show(NemiToastMessage message) override;
    void withdraw(const QString& group) override;

private:
    NemiToastCenter& center_;
};

} // namespace nemi
