#include "platform/BoundedLinkReader.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace nemi {

struct BoundedLinkReader::State {
    std::shared_ptr<const HiddenLinkFinder> finder;
    std::mutex lock;
    std::condition_variable changed;
    // Readings asked for and done, counted; the folders of the next one.
    std::uint64_t asked = 0;
    std::uint64_t done = 0;
    std::vector<LinkFolder> folders;
    std::vector<HiddenLink> found;
    bool reading = false;
    bool stopping = false;
    std::thread worker;

    void run()
    {
        std::unique_lock held(lock);
        while (true) {
            changed.wait(held, [&] { return stopping || asked > done; });
            if (stopping) {
                return;
            }
            const std::uint64_t reaching = asked;
            const std::vector<LinkFolder> given = folders;
            reading = true;
            held.unlock();
            std::vector<HiddenLink> links = finder->find(given);
            held.lock();
            reading = false;
            found = std::move(links);
            done = reaching;
            changed.notify_all();
        }
    }
};

BoundedLinkReader::BoundedLinkReader(std::shared_ptr<const HiddenLinkFinder> finder, std::chrono::milliseconds bound)
    : m_state(std::make_shared<State>())
    , m_bound(bound)
{
    m_state->finder = std::move(finder);
    // The thread keeps the state alive, so that one stuck in a reading can
    // outlive the reader.
    m_state->worker = std::thread([state = m_state] { state->run(); });
}

BoundedLinkReader::~BoundedLinkReader()
{
    std::unique_lock held(m_state->lock);
    m_state->stopping = true;
    m_state->changed.notify_all();
    const bool stuck = m_state->reading;
    std::thread worker = std::move(m_state->worker);
    held.unlock();
    if (stuck) {
        worker.detach();
    } else {
        worker.join();
    }
}

std::optional<std::vector<HiddenLink>> BoundedLinkReader::read(const std::vector<LinkFolder>& folders) const
{
    State& state = *m_state;
    std::unique_lock held(state.lock);
    // A reading already running may have passed a link made since: the
    // answer is the one after it.
    state.folders = folders;
    const std::uint64_t wanted = ++state.asked;
    state.changed.notify_all();
    if (!state.changed.wait_for(held, m_bound, [&] { return state.done >= wanted; })) {
        return std::nullopt;
    }
    return state.found;
}

} // namespace nemi
