#pragma once

#include <QString>
#include <QTemporaryDir>

namespace nemi::test {

// A home folder of its own for a test that starts programs: HOME and the XDG
// folders ("data", "config", "runtime", "cache") point into it, for this
// process and everything it starts, and no desktop is named, so what is
// started asks no desktop of the developer's.
class PrivateHome {
public:
    // False when the folders cannot be made.
    bool enter();

    QString path(const char* folder) const;

private:
    QTemporaryDir home_;
};

} // namespace nemi::test
