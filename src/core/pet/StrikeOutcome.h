#pragma once

namespace nemi {

// How a paw strike of computer use ended, and what its blocking caller is answered.
enum class StrikeOutcome {
    // The paw reached its lead moment, or a strike that had landed ended normally.
    hit,
    // The strike could not be made, was replaced, or ended without its paw landing.
    unsupported,
    // The caller's cancel token fired, or a stop cancelled it.
    cancelled,
    // The caller's wait ran out, or the strike's own time limit did.
    timedOut,
};

} // namespace nemi
