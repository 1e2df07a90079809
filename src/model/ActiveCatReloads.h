#pragma once

#include <QObject>

namespace nemi {

class CatStore;
class DesktopCatPort;

// Shows the active cat anew when the person picks another one, and when the
// cat on the desktop is downloaded again. The store's current cat at the
// start reloads nothing, and neither does a cat that is installed while
// another one is on the desktop. The reload runs on a later turn of the
// event loop, once per change.
class ActiveCatReloads final : public QObject {
    Q_OBJECT

public:
    // Both outlive this object.
    ActiveCatReloads(CatStore& store, DesktopCatPort& cat, QObject* parent = nullptr);

private:
    void reloadLater();

    CatStore& store_;
    DesktopCatPort& cat_;
};

} // namespace nemi
