#pragma once

#include "tools/SerialQueue.h"

namespace nemi {

// The queues device tools run on, made once at start-up and kept for the
// life of the process. Tool calls and computer-use steps run one at a time
// on the executor and may block it (a paw strike, an approval, the screen
// settling); work that must never wait behind them, such as releasing held
// keys and buttons when the user stops everything, goes to the release queue.
struct ExecutorQueues {
    SerialQueue executor{QStringLiteral("app.vantel.pet.executor"), "executor"};
    SerialQueue release{QStringLiteral("app.vantel.pet.executor.release"), "exec-release"};
};

} // namespace nemi
