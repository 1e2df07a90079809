#pragma once

#include <QObject>

namespace nemi {

// Tells when the desktop shows another workspace (virtual desktop): what is
// on the screen changed although the displays did not.
class WorkspaceSwitches : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void switched();
};

} // namespace nemi
