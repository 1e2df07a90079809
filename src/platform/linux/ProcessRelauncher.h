#pragma once

#include "platform/Relauncher.h"

#include <QString>

namespace nemi {

// Starts the program file again, detached and without arguments (the
// program's one argument is a link to open, and a restart opens none), with
// this process named in its environment so the new one waits for this one
// to end (RestartHandover).
class ProcessRelauncher final : public Relauncher {
public:
    // The program this process runs.
    ProcessRelauncher();
    explicit ProcessRelauncher(QString program);

    bool relaunch() override;

private:
    QString program_;
};

} // namespace nemi
