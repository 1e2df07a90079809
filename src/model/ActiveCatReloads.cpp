#include "model/ActiveCatReloads.h"

#include "cats/CatStore.h"
#include "model/ports/DesktopCatPort.h"

namespace nemi {

ActiveCatReloads::ActiveCatReloads(CatStore& store, DesktopCatPort& cat, QObject* parent)
    : QObject(parent)
    , store_(store)
    , cat_(cat)
{
    // The store announces only a new active cat, never the one it starts with.
    connect(&store_, &CatStore::activeIDChanged, this, &ActiveCatReloads::reloadLater);
    // Judged as the store announces, so the cat active at that moment counts.
    connect(&store_, &CatStore::installed, this, [this](const QString& id) {
        if (id == store_.activeID()) {
            reloadLater();
        }
    });
}

void ActiveCatReloads::reloadLater()
{
    QMetaObject::invokeMethod(this, [this] { cat_.reloadCat(); }, Qt::QueuedConnection);
}

} // namespace nemi
