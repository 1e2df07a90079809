#pragma once

#include "cats/decoding/MovieCodec.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace nemi {

// Movie work for whoever must not wait for a movie reader, done on a thread
// of its own in bursts: work added while a burst runs joins it, and the whole
// burst holds one codec handle, so one reader serves it; the thread ends once
// nothing is left, and the handle with it, so the readers may end too. The
// work is done one item after another, outside the lock. Any thread.
//
// The owner keeps it as its last member: it goes first, dropping what is
// still queued and waiting for the item under way, which may use the rest.
template <typename Item>
class MovieBursts {
public:
    // On the burst's thread, for each item, with the burst's handle (or why
    // there is none).
    using Work = std::function<void(const Item& item, const Result<MovieCodecHandle>& codec)>;

    MovieBursts(MovieCodecSource codecs, Work work)
        : m_codecs(std::move(codecs))
        , m_work(std::move(work))
    {
    }
    ~MovieBursts()
    {
        {
            const std::lock_guard held(m_lock);
            m_queue.clear();
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    MovieBursts(const MovieBursts&) = delete;
    MovieBursts& operator=(const MovieBursts&) = delete;

    void add(Item item)
    {
        const std::lock_guard held(m_lock);
        m_queue.push_back(std::move(item));
        if (!std::exchange(m_running, true)) {
            // The last burst's thread has nothing left to do but end.
            if (m_thread.joinable()) {
                m_thread.join();
            }
            m_thread = std::thread([this] { runBurst(); });
        }
    }

private:
    void runBurst()
    {
        const Result<MovieCodecHandle> codec = m_codecs();
        for (;;) {
            Item item;
            {
                const std::lock_guard held(m_lock);
                if (m_queue.empty()) {
                    m_running = false;
                    return;
                }
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_work(item, codec);
        }
    }

    MovieCodecSource m_codecs;
    Work m_work;
    std::mutex m_lock; // guards the queue and whether a burst runs
    std::deque<Item> m_queue;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace nemi
