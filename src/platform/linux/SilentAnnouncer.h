#pragma once

#include "platform/Announcer.h"

namespace nemi {

// Qt 6.4 has no way to ask the desktop's screen reader to speak a text that
// belongs to no widget, so nothing is said.
class SilentAnnouncer final : public Announcer {
public:
    void announce(const QString&) override {}
};

} // namespace nemi
