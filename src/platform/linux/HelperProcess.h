#pragma once

#include "platform/linux/FileDescriptor.h"

#include <QString>
#include <QStringList>

#include <memory>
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
class HelperProcess final : public Helper {
public:
    // Null when it cannot be started. `arguments` follow the socket's number.
    static std::unique_ptr<HelperProcess> start(const QString& program, const QStringList& arguments = {});
    ~HelperProcess() override;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    int socket() const override { return socket_.get(); }
    void kill() override;

    // In the helper: its end of the socket, from the argument its program
    // gave it, with every other descriptor it inherited closed and SIGPIPE
    // ignored (a program gone must not end a helper mid-answer); nothing
    // when the argument names no open descriptor.
    static std::optional<int> inheritedSocket(const char* argument);

private:
    HelperProcess(pid_t pid, int socket);

    pid_t pid_;
    FileDescriptor socket_;
};

} // namespace nemi
