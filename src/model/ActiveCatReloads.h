#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace nemi {

class CatStore;
class DesktopCatPort;
class ToastPort;

// Shows the active cat anew when the person picks another one, and when the
// cat on the desktop is downloaded again. The store's current cat at the
// start reloads nothing, and neither does a cat that is installed while
// another one is on the desktop. The reload runs on a later turn of the
// event loop, once per change.
//
// The cat on the desktop stays until the new one is drawn, and the store is
// told which cat the desktop shows (CatStore::shownID) as each is drawn. A
// new cat that fails to be drawn leaves the one shown there: the person is
// told why in a toast, once, and the cat shown is the active cat again
// (without being drawn anew), so that what the store says is what the
// desktop shows.
class ActiveCatReloads final : public QObject {
    Q_OBJECT

public:
    // All of them outlive this object.
    ActiveCatReloads(CatStore& store, DesktopCatPort& cat, ToastPort& toasts, QObject* parent = nullptr);

private:
    void reloadLater();
    void reloaded(const QString& id, const std::optional<QString>& stayed);

    CatStore& store_;
    DesktopCatPort& cat_;
    ToastPort& toasts_;
    // The store is being told the cat shown is active again.
    bool restoring_ = false;
};

} // namespace nemi
