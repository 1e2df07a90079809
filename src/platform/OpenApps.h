#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// An application with windows open on the desktop.
struct OpenApp {
    // The name people see: its desktop entry's, else its windows' class.
    QString name;
    // The id the safety rules know it by.
    std::optional<QString> bundleID;
    std::int32_t pid = 0;
    // It shows a normal window on the task bar; an app without one runs in
    // the background.
    bool isRegular = false;
    // When its process started, in the system's clock ticks since boot: a
    // process id given to another program meanwhile has another start.
    std::optional<std::uint64_t> started;

    bool operator==(const OpenApp&) const = default;
};

// The desktop's open applications, and asking one to close the way its
// windows' close buttons do. Nothing here ever forces an app to end. Every
// call reads the desktop afresh; callable from any thread.
class OpenApps {
public:
    virtual ~OpenApps() = default;

    // The apps with windows, in the order their first windows were opened.
    virtual std::vector<OpenApp> list() = 0;
    // Asks each of the app's windows to close. False when it is not that
    // process any more or none of its windows takes the request.
    virtual bool close(const OpenApp& app) = 0;
    // The same process still has a window open.
    virtual bool isOpen(const OpenApp& app) = 0;
};

} // namespace nemi
