#pragma once

#include "platform/linux/FileDescriptor.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace nemi {

// A helper the program talks to over a socket of its own: a process of the
// program's, or a test's stand-in for one.
class Helper {
public:
    virtual ~Helper() = default; // ends it
    // The program's end of the socket.
    virtual int socket() const = 0;
    // Ends it at once: it did not answer in time.
    virtual void kill() = 0;
};

// A helper program of the program's own, started as a child that holds one
// end of a socket pair, whose number is its first argument: nothing else can
// reach it. Closing the program's end tells it to go; one that has not gone
// within a second of that is killed.
//
// A helper that ends, by itself or killed, is collected as it ends by a
// thread that waits for it, so it never lingers as a zombie however long its
// owner keeps it (an idle reader that ended waits in its pool until the next
// movie, maybe for hours).
class HelperProcess final : public Helper {
public:
    // Null when it cannot be started. `arguments` follow the socket's number.
    static std::unique_ptr<HelperProcess> start(const QString& program, const QStringList& arguments = {});
    ~HelperProcess() override;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    int socket() const override { return socket_.get(); }
    // Returns once it is gone and collected.
    void kill() override;
    // The processor time it has used so far; nothing once it is collected.
    std::optional<std::chrono::nanoseconds> processorTime() const;

    // In the helper: its end of the socket, from the argument its program
    // gave it, with every other descriptor it inherited closed and SIGPIPE
    // ignored (a program gone must not end a helper mid-answer); nothing
    // when the argument names no open descriptor.
    static std::optional<int> inheritedSocket(const char* argument);

private:
    // Shared with the thread that waits for the helper's end, which may
    // outlive this object by the moment it takes to finish.
    struct Watch {
        std::mutex lock;
        std::condition_variable collectedNews;
        // Once set, the pid may name another process: nothing is sent to it then.
        bool collected = false;
    };

    HelperProcess(pid_t pid, int socket);

    const pid_t pid_;
    FileDescriptor socket_;
    const std::shared_ptr<Watch> watch_;
};

} // namespace nemi
