#pragma once

#include "core/protocol/ToolCall.h"
#include "core/protocol/ToolResult.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace nemi {

// The tool host's memory of tool calls by id, for a link that may drop at any
// time: whether an id is new, still running or answered (with the answer, to
// send again without running the tool twice), and a small outbox of results
// that could not be sent, replayed while they are fresh when the link is back.
// An id stands for one call, its tool, arguments and task: a service that
// started again, or another account, may number other calls the same, and
// those are new calls; so is the same call sent by a later task, which may
// find the files it reads changed since. Nothing is stored on disk. One
// thread (the GUI thread); the clock is given and monotonic.
class CallLedger {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::size_t standardCapacity = 512;
    static constexpr std::size_t standardOutboxLimit = 32;
    // Parked results that keep their screenshot, newest first.
    static constexpr std::size_t parkedImages = 3;
    // Older parked results are never sent; those between the two limits go
    // without their screenshot.
    static constexpr std::chrono::seconds dropAge{600};
    static constexpr std::chrono::seconds imageAge{60};

    struct Running {
        // The id runs for a call of another tool, other arguments or another task.
        bool anotherCall = false;
        bool operator==(const Running&) const = default;
    };
    struct Fresh {
        // The id stood for another call (or the same of another task),
        // answered, which it stands for no more.
        bool idReused = false;
        bool operator==(const Fresh&) const = default;
    };
    // What begin() found: a new call, one in flight, or the stored answer
    // (without its screenshot) of this very call.
    using Begin = std::variant<Fresh, Running, ToolResult>;

    CallLedger(std::size_t capacity, std::size_t outboxLimit, Clock now);

    // Marks a new call running, forgetting the oldest id past the capacity.
    Begin begin(const ToolCall& call);
    // Stores the answer without its screenshot; a call never begun (or
    // forgotten meanwhile) is remembered again, unless its id has gone on to
    // stand for another call.
    void finish(const ToolCall& call, const ToolResult& result);
    // Forgets every call and parked result: what follows is another account's.
    void forget();
    // Keeps a result that could not be sent; a call has at most one parked
    // result, the newest. Past the limit the oldest go, and only the newest
    // few keep their screenshots.
    void park(ToolResult result);
    // The parked results worth sending now, oldest first; empties the outbox.
    std::vector<ToolResult> drainOutbox();

    std::size_t parkedCount() const { return m_outbox.size(); }

    // Keeps screenshots on the newest `keep` results that carry one (the
    // list is oldest first); the rest lose theirs.
    template <typename Item, typename Get>
    static void thinImages(std::deque<Item>& items, std::size_t keep, Get result)
    {
        std::size_t seen = 0;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            ToolResult& held = result(*it);
            if (held.image && ++seen > keep) {
                held.image.reset();
            }
        }
    }

private:
    struct Parked {
        ToolResult result;
        std::chrono::steady_clock::time_point at;
    };

    struct Entry {
        // What makes a call the same call: a digest of its tool, arguments and task.
        QByteArray call;
        // None while it runs.
        std::optional<ToolResult> answer;
    };
    static QByteArray identity(const ToolCall& call);

    std::size_t m_capacity;
    std::size_t m_outboxLimit;
    Clock m_now;
    QHash<QString, Entry> m_entries;
    std::deque<QString> m_order; // oldest first
    std::deque<Parked> m_outbox; // oldest first
};

} // namespace nemi
