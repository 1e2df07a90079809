#include "overlay/IdleBackingStore.h"

#include <QBackingStore>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace nemi {

namespace {

// The size of a store let go.
const QSize letGoSize(1, 1);

} // namespace

IdleBackingStore::IdleBackingStore(QWidget& window, std::chrono::milliseconds idle)
    : QObject(&window)
    , m_window(window)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idle);
    connect(&m_idle, &QTimer::timeout, this, &IdleBackingStore::release);
    window.installEventFilter(this);
    if (QWindow* native = window.windowHandle()) {
        native->installEventFilter(this);
    }
}

bool IdleBackingStore::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
        // The toolkit answers an exposure by showing the exposed part from
        // the store again, and a store let go holds nothing: a part the cat's
        // own window has just left would keep the cat's old pixels. The
        // window is painted whole instead, which makes the store again.
        if (isReleased()) {
            m_window.update();
        }
        m_idle.start();
        break;
    case QEvent::UpdateRequest:
    case QEvent::Paint:
        m_idle.start();
        break;
    default:
        break;
    }
    return false;
}

bool IdleBackingStore::isReleased() const
{
    const QBackingStore* store = m_window.backingStore();
    return store && store->size() == letGoSize;
}

void IdleBackingStore::release()
{
    QBackingStore* store = m_window.backingStore();
    // A store of one pixel holds no picture worth keeping; the next paint
    // makes it whole again.
    if (m_window.isVisible() && store && store->size() != letGoSize) {
        store->resize(letGoSize);
    }
}

} // namespace nemi
