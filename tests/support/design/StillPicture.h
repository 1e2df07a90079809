#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>

#include <functional>
#include <utility>

namespace nemi::test {

// Runs the event loop until the picture stops changing: two taken a frame
// apart are the same, so what it shows is drawn and done moving. Says
// whether it did before the time was up; a live cat never rests, and a
// screenshot then takes it as it is. Screenshots wait on it; a check waits on
// it only where no cat is on the screen, so that still means done.
inline bool processEventsUntilStill(const std::function<QImage()>& picture, int timeoutMs = 3000)
{
    constexpr int frameMs = 50;
    const QDeadlineTimer deadline(timeoutMs);
    QImage last = picture();
    while (!deadline.hasExpired()) {
        const QDeadlineTimer frame(frameMs);
        while (!frame.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        QImage now = picture();
        if (now == last) {
            return true;
        }
        last = std::move(now);
    }
    return false;
}

} // namespace nemi::test
