#pragma once

namespace nemi {

// Starts this program anew, as a process of its own that outlives this one.
// GUI thread.
class Relauncher {
public:
    virtual ~Relauncher() = default;

    // Whether the new process started; it waits for this one to end before
    // it takes over, so this one quits only once that is so.
    virtual bool relaunch() = 0;
};

} // namespace nemi
