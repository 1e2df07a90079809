#pragma once

#include <QString>

namespace nemi {

// The approval card's countdown: "Auto-deny in 5 s" with 4.2 seconds left.
struct ApprovalCountdown {
    // The remaining seconds rounded up; a value that is no time left shows 0.
    static QString label(double remaining);
};

} // namespace nemi
