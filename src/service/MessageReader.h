#pragma once

#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"
#include "platform/PacedQueue.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nemi {

// Reads the agent socket's text messages on a thread of its own ("nemi-messages"):
// the JSON reader takes a quarter of a second and more over a message of a
// few megabytes, which on the GUI thread would freeze every window.
// Messages are read one at a time in the order they came, and each reading
// is handed back on the GUI thread in that same order through a PacedQueue,
// so a flood of small messages does not hold the GUI thread either.
// Messages and readings cross between the threads in batches: a flood wakes
// each side once per batch, not once per message. The reading of a large
// message goes back to the thread to be freed: freeing hundreds of
// thousands of values takes tens of milliseconds too. The thread starts
// with the first message.
class MessageReader final : public QObject {
public:
    using Reading = Result<ServerMessage, ProtocolError>;
    // Given the tag the message came with, and what it read as.
    using Done = std::function<void(std::uint64_t tag, const Reading& reading)>;

    // Messages of more characters are large.
    static constexpr qsizetype largeMessage = 64 * 1024;

    MessageReader(PacedQueue::Budget budget, const Timers& clock, Done done, QObject* parent = nullptr);
    // Waits for the message being read, if any; the rest are dropped.
    ~MessageReader() override;

    void read(std::uint64_t tag, QString message);
    // The messages taken so far are never handed back.
    void clear();

private:
    struct Arrived {
        std::uint64_t epoch = 0;
        std::uint64_t tag = 0;
        QString text;
    };
    struct Read {
        std::uint64_t epoch = 0;
        std::uint64_t tag = 0;
        bool large = false;
        Reading reading;
    };

    void readOnThread();
    // On the GUI thread: the readings come over to be handed back.
    void collect();
    void handBack(std::uint64_t tag, bool large, Reading reading);
    // Starts the thread, or wakes it.
    void wake();

    Done m_done;
    PacedQueue m_handing;
    // Raised by clear(): readings of an older epoch are dropped.
    std::uint64_t m_epoch = 0;

    std::mutex m_lock; // guards what follows, up to the thread
    std::condition_variable m_workCame;
    std::deque<Arrived> m_arrived;
    std::deque<Read> m_readings;
    std::vector<Reading> m_spent; // to be freed on the thread
    bool m_collectPosted = false;
    bool m_stopping = false;
    std::thread m_thread; // last: it ends before the rest goes
};

} // namespace nemi
