#include "overlay/IdleBackingStore.h"

#include <QBackingStore>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace nemi {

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
    case QEvent::UpdateRequest:
    case QEvent::Paint:
    case QEvent::Expose:
        m_idle.start();
        break;
    default:
        break;
    }
    return false;
}

void IdleBackingStore::release()
{
    QBackingStore* store = m_window.backingStore();
    // A store of one pixel holds no picture worth keeping; the next paint
    // makes it whole again.
    if (m_window.isVisible() && store && store->size() != QSize(1, 1)) {
        store->resize(QSize(1, 1));
    }
}

} // namespace nemi
