#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nemi {
class X11ScreenGrabber;
}

namespace nemi::test {

// What a watch for black counts: every black pixel, or only those that begin
// a black square of `patch` pixels a side (a window's unpainted part, not a
// text caret's line), outside the parts in `except` (global pixels of
// pictures whose black belongs there).
struct BlackCounting {
    int patch = 1;
    std::vector<QRect> except;
};

// Watches a screen for black from a thread and a server connection of its
// own (the program's screen grabber, through shared memory), so that the
// program under test runs on while it looks: the whole root window is read
// every `period`, as a person would see it, and the share of pure black
// pixels in each capture is kept, with the blackest capture itself.
class BlackFrames {
public:
    // Starts watching `screen` (root window pixels) of the display `name`
    // names; nothing when it cannot be reached.
    static std::unique_ptr<BlackFrames> watch(
        const QString& name, QRect screen, std::chrono::milliseconds period, BlackCounting counting = {});
    ~BlackFrames();

    // Ends the watch; what was seen stays.
    void stop();

    // The share of black in each capture, in the order taken.
    std::vector<double> shares() const;
    double worst() const;
    QImage worstCapture() const;

private:
    BlackFrames(std::unique_ptr<X11ScreenGrabber> grabber, QRect screen, std::chrono::milliseconds period,
        BlackCounting counting);
    void run();

    std::unique_ptr<X11ScreenGrabber> grabber_;
    QRect screen_;
    std::chrono::milliseconds period_;
    // Its parts to leave out in the capture's own pixels.
    BlackCounting counting_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<double> shares_;
    double worst_ = -1;
    QImage worstCapture_;
    std::thread thread_;
};

} // namespace nemi::test
