#include "render/ClipDecodeQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace nemi {

ClipDecodeQueue::ClipDecodeQueue()
    : m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Nemi.clip-decode"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ClipDecodeQueue::~ClipDecodeQueue()
{
    m_thread.quit();
    m_thread.wait();
}

void ClipDecodeQueue::dropPending()
{
    QCoreApplication::removePostedEvents(m_worker, QEvent::MetaCall);
}

void ClipDecodeQueue::finish(std::function<void()> then)
{
    dropPending();
    // The thread's last work: its loop ends as this returns, already awake,
    // while `then` waits for the GUI thread's next turn.
    submit([this, then = std::move(then)]() mutable {
        m_thread.quit();
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
    });
}

void ClipDecodeQueue::submit(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

} // namespace nemi
