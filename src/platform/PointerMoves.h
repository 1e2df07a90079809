#pragma once

#include <QPoint>

#include <functional>

namespace nemi {

// Tells of pointer motion anywhere on the desktop, with where the pointer
// went (global pixels) and whether the motion may have been synthetic (this
// program's own input, another program's, or a source that could not be
// told); only a motion known to be a person's counts as real. Bursts of
// motion arrive as one call, synthetic when any of them was. GUI thread.
class PointerMoves {
public:
    virtual ~PointerMoves() = default;

    virtual void setOnMove(std::function<void(QPoint global, bool synthetic)> onMove) = 0;
};

} // namespace nemi
