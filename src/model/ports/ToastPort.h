#pragma once

#include "core/design/NemiToastMessage.h"

#include <QString>

namespace nemi {

// Where the model's toasts go: the home window's toast centre.
class ToastPort {
public:
    virtual ~ToastPort() = default;

    // Shown at once, or kept waiting while a toast with an action is on screen.
    virtual void show(NemiToastMessage message) = 0;
    // Takes the group's toast away, on screen or waiting, running neither its
    // action nor its expiry.
    virtual void withdraw(const QString& group) = 0;
};

} // namespace nemi
