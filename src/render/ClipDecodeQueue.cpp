#include "render/ClipDecodeQueue.h"

#include "platform/linux/BackgroundPriority.h"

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
    // Runs on the new thread before its first decode.
    QObject::connect(&m_thread, &QThread::started, m_worker, [] { lowerThisThreadToBackground(); }, Qt::DirectConnection);
    m_thread.start();
}

ClipDecodeQueue::~ClipDecodeQueue()
{
    // The thread's loop runs every call already posted before it sees the
    // quit: a cat going away would wait for all the clips it had asked for.
    dropPending();
    m_thread.quit();
    m_thread.wait();
}

void ClipDecodeQueue::dropPending()
{
    QCoreApplication::removePostedEvents(m_worker, QEvent::MetaCall);
}

void ClipDecodeQueue::submit(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

} // namespace nemi
