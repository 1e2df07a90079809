#pragma once

#include <QStringList>

#include <limits>
#include <optional>

namespace nemi {

// A chase of the pointer: the x the cat runs for (taken again only once the
// pointer moved far enough or the cat moves), and how reluctant it is to
// reverse: how long it has wanted the other way and how long since it last
// turned back.
struct ChaseState {
    std::optional<double> pointerX;
    double flipTime = 0;
    double sinceReversal = std::numeric_limits<double>::infinity();

    void reset() { *this = ChaseState{}; }
    // One sentence per broken rule; empty when the chase is whole.
    QStringList validate() const;
};

} // namespace nemi
