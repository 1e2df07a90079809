#pragma once

namespace nemi {

// How a paw strike of computer use ended.
enum class StrikeOutcome {
    hit,
    unsupported,
    cancelled,
    timedOut,
};

} // namespace nemi
