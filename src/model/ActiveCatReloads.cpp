#include "model/ActiveCatReloads.h"

#include "cats/CatStore.h"
#include "cats/CatsLog.h"
#include "core/cats/CatCopy.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/ToastPort.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopedValueRollback>

namespace nemi {

ActiveCatReloads::ActiveCatReloads(CatStore& store, DesktopCatPort& cat, ToastPort& toasts, QObject* parent)
    : QObject(parent)
    , store_(store)
    , cat_(cat)
    , toasts_(toasts)
{
    // A cat is said to be on the desktop, its card and its name shown as
    // there, once it is drawn there.
    store_.awaitDesktop();
    // The store announces only a new active cat, never the one it starts with.
    connect(&store_, &CatStore::activeIDChanged, this, [this] {
        if (!restoring_) {
            reloadLater();
        }
    });
    // Judged as the store announces, so the cat active at that moment counts.
    connect(&store_, &CatStore::installed, this, [this](const QString& id) {
        if (id == store_.activeID()) {
            reloadLater();
        }
    });
}

void ActiveCatReloads::reloadLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            cat_.reloadCat([self = QPointer<ActiveCatReloads>(this), id = store_.activeID()](
                               const std::optional<QString>& stayed) {
                if (self) {
                    self->reloaded(id, stayed);
                }
            });
        },
        Qt::QueuedConnection);
}

void ActiveCatReloads::reloaded(const QString& id, const std::optional<QString>& stayed)
{
    if (!stayed) {
        store_.setShownID(id);
        return;
    }
    // The same cat drawn anew (at another size) keeps its drawing, and a
    // cat picked meanwhile is that choice's business.
    if (id == store_.shownID() || id != store_.activeID()) {
        return;
    }
    qCWarning(catsLog).noquote() << QStringLiteral("The cat \"%1\" stays off the desktop: %2").arg(id, *stayed);
    const std::optional<CatProfile> cat = store_.cat(id);
    NemiToastMessage toast;
    toast.text = CatCopy::notAdopted(cat ? cat->name : QString());
    toast.systemImage = QStringLiteral("exclamationmark.triangle.fill");
    toast.tone = NemiTone::warning;
    toasts_.show(std::move(toast));
    const QScopedValueRollback restoring(restoring_, true);
    store_.setActiveID(store_.shownID());
}

} // namespace nemi
