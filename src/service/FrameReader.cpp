#include "service/FrameReader.h"

#include <pthread.h>

#include <utility>

namespace nemi {

FrameReader::FrameReader(PacedQueue::Budget budget, const Timers& clock, Done done, QObject* parent)
    : QObject(parent)
    , m_done(std::move(done))
    , m_handing(budget, clock)
{
}

FrameReader::~FrameReader()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
        m_frames.clear();
    }
    m_workCame.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FrameReader::read(std::uint64_t tag, QString frame)
{
    {
        const std::lock_guard lock(m_lock);
        m_frames.push_back(Frame{m_epoch, tag, std::move(frame)});
    }
    wake();
}

void FrameReader::wake()
{
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { readOnThread(); });
        pthread_setname_np(m_thread.native_handle(), "nemi-frames");
        return;
    }
    m_workCame.notify_one();
}

void FrameReader::readOnThread()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_workCame.wait(lock, [this] { return m_stopping || !m_frames.empty() || !m_spent.empty(); });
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
        Frame frame = std::move(m_frames.front());
        m_frames.pop_front();
        lock.unlock();
        const bool large = frame.text.size() > largeFrame;
        Reading reading = ProtocolCodec::decodeServerFrame(frame.text);
        frame.text.clear();
        lock.lock();
        m_readings.push_back(Read{frame.epoch, frame.tag, large, std::move(reading)});
        if (!std::exchange(m_collectPosted, true)) {
            QMetaObject::invokeMethod(this, &FrameReader::collect, Qt::QueuedConnection);
        }
    }
}

void FrameReader::collect()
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

void FrameReader::handBack(std::uint64_t tag, bool large, Reading reading)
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

void FrameReader::clear()
{
    ++m_epoch;
    m_handing.clear();
    const std::lock_guard lock(m_lock);
    m_frames.clear();
    m_readings.clear();
}

} // namespace nemi
