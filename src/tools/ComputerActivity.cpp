#include "tools/ComputerActivity.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace nemi {

namespace {

constexpr std::chrono::milliseconds beginWait{250};

// Opened once by the observers' thread; the sender waits for it.
struct Latch {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;

    void release()
    {
        {
            const std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }

    void waitFor(std::chrono::milliseconds time)
    {
        std::unique_lock guard(lock);
        opened.wait_for(guard, time, [this] { return open; });
    }
};

} // namespace

ComputerActivity::ComputerActivity()
    : m_context(std::make_unique<QObject>())
{
}

ComputerActivity::~ComputerActivity() = default;

ComputerActivity::Token ComputerActivity::observe(std::function<void()> didBegin, std::function<void()> didEnd)
{
    const Token token = m_next++;
    m_observers.emplace(token, Observer{std::move(didBegin), std::move(didEnd)});
    return token;
}

void ComputerActivity::forget(Token token)
{
    m_observers.erase(token);
}

void ComputerActivity::notify(bool began)
{
    // An observer may forget itself while it runs.
    const auto observers = m_observers;
    for (const auto& [token, observer] : observers) {
        const auto& call = began ? observer.didBegin : observer.didEnd;
        if (call && m_observers.contains(token)) {
            call();
        }
    }
}

void ComputerActivity::begin()
{
    if (QThread::currentThread() == m_context->thread()) {
        notify(true);
        return;
    }
    auto applied = std::make_shared<Latch>();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, applied] {
            notify(true);
            applied->release();
        },
        Qt::QueuedConnection);
    applied->waitFor(beginWait);
}

void ComputerActivity::end()
{
    if (QThread::currentThread() == m_context->thread()) {
        notify(false);
        return;
    }
    QMetaObject::invokeMethod(m_context.get(), [this] { notify(false); }, Qt::QueuedConnection);
}

} // namespace nemi
