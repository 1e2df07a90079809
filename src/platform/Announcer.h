#pragma once

#include <QString>

namespace nemi {

// Says a short text through the person's screen reader, at a low priority,
// when one runs; nothing otherwise.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text) = 0;
};

} // namespace nemi
