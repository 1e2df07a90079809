#pragma once

#include "core/design/ColorScheme.h"

#include <QObject>

namespace nemi {

// The desktop's light or dark preference, followed while the app runs.
class SystemColorScheme : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme scheme() const = 0;

Q_SIGNALS:
    // The preference changed.
    void changed();
};

} // namespace nemi
