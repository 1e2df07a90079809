#pragma once

namespace nemi {

// A closed range of doubles, lower...upper.
struct ClosedRange {
    double lower = 0;
    double upper = 0;

    bool operator==(const ClosedRange&) const = default;
};

} // namespace nemi
