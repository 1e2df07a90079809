#pragma once

#include "platform/HiddenLinkFinder.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace nemi {

// Reads the links of the places the tool policy names on a thread of its
// own and waits for them at most a bound, so that a link into a share that
// does not answer holds that thread, never the caller (the GUI thread, for
// each decision). A caller that finds a reading still running asks for a
// fresh one after it and waits within the same bound; no second thread is
// ever started beside a stuck one. Callable from any thread.
class BoundedLinkReader {
public:
    static constexpr std::chrono::milliseconds defaultBound{500};

    explicit BoundedLinkReader(
        std::shared_ptr<const HiddenLinkFinder> finder, std::chrono::milliseconds bound = defaultBound);
    // Leaves a thread stuck in a reading to end by itself.
    ~BoundedLinkReader();
    BoundedLinkReader(const BoundedLinkReader&) = delete;
    BoundedLinkReader& operator=(const BoundedLinkReader&) = delete;

    // The links as they are now, or nothing when they were not read within
    // the bound.
    std::optional<std::vector<HiddenLink>> read(const std::vector<LinkFolder>& folders) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_bound;
};

} // namespace nemi
