#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace nemi {

// One worker thread, "Nemi.clip-decode", that runs decodes one at a time in
// the order they were submitted. Work never runs on the GUI thread.
class ClipDecodeQueue {
public:
    ClipDecodeQueue();
    // Lets the decode under way finish; work not yet started is dropped.
    ~ClipDecodeQueue();
    ClipDecodeQueue(const ClipDecodeQueue&) = delete;
    ClipDecodeQueue& operator=(const ClipDecodeQueue&) = delete;

    void submit(std::function<void()> work);
    // Drops the work not yet begun; the work under way goes on.
    void dropPending();

    // The worker's thread, for tests that check where work runs.
    const QThread& thread() const { return m_thread; }

private:
    QThread m_thread;
    // Lives on the worker thread; queued calls to it run there in order.
    QObject* m_worker;
};

} // namespace nemi
