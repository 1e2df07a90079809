#pragma once

#include <QString>

namespace nemi {

// Notes for the person outside any window of the app (a reminder that comes
// due), shown by the desktop under the title "Nemi". Main thread only.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Shows the text as it stands; nothing happens without a desktop that
    // shows notes.
    virtual void notify(const QString& text) = 0;
};

} // namespace nemi
