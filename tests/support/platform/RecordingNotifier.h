#pragma once

#include "platform/Notifier.h"

#include <utility>
#include <vector>

namespace nemi::test {

// Keeps the notes it is given; grants notes when the test says so.
class RecordingNotifier final : public Notifier {
public:
    void notify(const QString& text) override { notes.push_back(text); }
    void notifyReplacing(const QString& tag, const QString& text) override { tagged.emplace_back(tag, text); }
    void requestPermission(std::function<void(bool granted)> answer) override { answer(grants); }

    std::vector<QString> notes;
    std::vector<std::pair<QString, QString>> tagged;
    bool grants = true;
};

} // namespace nemi::test
