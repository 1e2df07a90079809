#pragma once

#include "platform/Announcer.h"

#include <QStringList>

namespace nemi::test {

// Keeps every text it was asked to say.
class RecordingAnnouncer final : public Announcer {
public:
    QStringList said;
    void announce(const QString& text) override { said.append(text); }
};

} // namespace nemi::test
