#pragma once

#include <QByteArray>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace nemi::test {

// Windows of another application on the private X server, made on a
// connection of their own so that they carry nothing of this process. Closing
// the connection destroys them; root properties set here are removed then.
class ForeignWindows {
public:
    // The process id the windows claim: never the test's own.
    static constexpr std::uint32_t otherPID = 1;

    struct Options {
        bool mapped = true;
        bool overrideRedirect = false;
        unsigned borderWidth = 0;
        // 0 makes a top-level window.
        unsigned long parent = 0;
        std::optional<std::uint32_t> pid = otherPID;
        // Instance and class name, as WM_CLASS holds them.
        QByteArray instanceName = "other";
        QByteArray className = "Other";
        std::vector<const char*> states;
        std::vector<const char*> types;
        std::optional<std::uint32_t> desktop;
        std::optional<std::uint32_t> opacity;
        // Marks it as an application's window the way a window manager does.
        bool hasWMState = false;
        // The window its application names itself by (WM_CLIENT_LEADER); 0: none.
        unsigned long clientLeader = 0;
    };

    // Fails the test when the server cannot be reached.
    explicit ForeignWindows(const QByteArray& displayName);
    ForeignWindows(const ForeignWindows&) = delete;
    ForeignWindows& operator=(const ForeignWindows&) = delete;
    ~ForeignWindows();

    bool isOpen() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // geometry: the outer corner and the inside size, in X's root pixels.
    unsigned long create(const QRect& geometry, const Options& options);
    unsigned long create(const QRect& geometry) { return create(geometry, Options{}); }
    void destroy(unsigned long window);
    // Gives the window the keyboard, as its program would.
    void focus(unsigned long window);

    // What a window manager keeps: the stacking list, bottom to top, and the
    // current workspace.
    void setStacking(const std::vector<unsigned long>& bottomToTop);
    void setCurrentDesktop(std::uint32_t desktop);
    void setCardinals(unsigned long window, const char* property, const std::vector<std::uint32_t>& values);

private:
    void setAtoms(unsigned long window, const char* property, const std::vector<const char*>& names);
    unsigned long root() const;

    Display* display_ = nullptr;
    std::vector<const char*> rootProperties_;
};

} // namespace nemi::test
