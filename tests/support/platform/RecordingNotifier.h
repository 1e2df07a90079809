#pragma once

#include "platform/Notifier.h"

#include <vector>

namespace nemi::test {

class RecordingNotifier final : public Notifier {
public:
    void notify(const QString& text) override { notes.push_back(text); }

    std::vector<QString> notes;
};

} // namespace nemi::test
