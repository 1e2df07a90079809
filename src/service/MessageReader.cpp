#include "service/MessageReader.h"

#include <pthread.h>

#include <utility>

namespace nemi {

MessageReader::MessageReader(PacedQueue::Budget budget, const Timers& clock, Done done, QObject* parent)
    : QObject(parent)
    , m_done(std::move(done))
    , m_handing(budget, clock)
{
}

MessageReader::~MessageReader()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
        m_arrived.clear();
    }
    m_workCame.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void MessageReader::read(std::uint64_t tag, QString message)
{
    {
        const std::lock_guard lock(m_lock);
        m_arrived.push_back(Arrived{m_epoch, tag, std::move(message)});
    }
    wake();
}

void MessageReader::wake()
{
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { readOnThread(); });
        pthread_setname_np(m_thread.native_handle(), "nemi-messages");
        return;
    }
    m_workCame.notify_one();
}

void MessageReader::readOnThread()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_workCame.wait(lock, [this] { return m_stopping || !m_arrived.empty() || !m_spent.empty(); });
        if (!m_spent.empty()) {
            std::vector<Reading> spent = std::exchange(m_spent, {});
            lock.unlock();
            spent.clear();
            lock.lock();
            continue;
        }
        if (m_stopping) {
            return;
        }
        Arrived message = std::move(m_arrived.front());
        m_arrived.pop_front();
        lock.unlock();
        const bool large = message.text.size() > largeMessage;
        Reading reading = ProtocolCodec::decodeServerMessage(message.text);
        message.text.clear();
        lock.lock();
        m_readings.push_back(Read{message.epoch, message.tag, large, std::move(reading)});
        if (!std::exchange(m_collectPosted, true)) {
            QMetaObject::invokeMethod(this, &MessageReader::collect, Qt::QueuedConnection);
        }
    }
}

void MessageReader::collect()
{
    std::deque<Read> readings;
    {
        const std::lock_guard lock(m_lock);
        readings.swap(m_readings);
        m_collectPosted = false;
    }
    for (Read& read : readings) {
        if (read.epoch == m_epoch) {
            m_handing.post([this, tag = read.tag, large = read.large, reading = std::move(read.reading)]() mutable {
                handBack(tag, large, std::move(reading));
            });
        }
    }
}

void MessageReader::handBack(std::uint64_t tag, bool large, Reading reading)
{
    m_done(tag, reading);
    if (large) {
        {
            const std::lock_guard lock(m_lock);
            m_spent.push_back(std::move(reading));
        }
        wake();
    }
}

void MessageReader::clear()
{
    ++m_epoch;
    m_handing.clear();
    const std::lock_guard lock(m_lock);
    m_arrived.clear();
    m_readings.clear();
}

} // namespace nemi
