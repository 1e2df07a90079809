#pragma once

#include "platform/InputOrigin.h"

namespace nemi {

// Where the origin of input cannot be read (no X server with XI2): every
// event is of unknown origin, so nothing that needs a person's click is
// approved.
class UnknownInputOrigin final : public InputOrigin {
public:
    Source ofMouse(const QMouseEvent&) override { return Source::unknown; }
    Source ofKey(const QKeyEvent&) override { return Source::unknown; }
    void watchKeys(bool) override {}
};

} // namespace nemi
