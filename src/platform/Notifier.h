#pragma once

#include <QString>

#include <functional>

namespace nemi {

// Notes for the person outside any window of the app (a reminder that comes
// due, a cat that is ready), shown by the desktop under the title "Nemi".
// Main thread only.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Shows the text as it stands; nothing happens without a desktop that
    // shows notes.
    virtual void notify(const QString& text) = 0;

    // Shows the text in place of the note last shown under the same tag,
    // when that one is still up: one note per tag at a time.
    virtual void notifyReplacing(const QString& tag, const QString& text) = 0;

    // Whether notes can be shown at all: `answer` runs once, later, with
    // true when a desktop's notification server answers.
    virtual void requestPermission(std::function<void(bool granted)> answer) = 0;
};

} // namespace nemi
