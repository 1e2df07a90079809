#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace nemi::test {

// The messages logged, on any thread and category, while it lives; one at a
// time.
class LogCapture {
public:
    LogCapture()
    {
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<QString> lines() const
    {
        const std::lock_guard lock(lock_);
        return lines_;
    }

private:
    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        LogCapture* capture = active();
        const std::lock_guard lock(capture->lock_);
        capture->lines_.push_back(message);
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex lock_;
    std::vector<QString> lines_;
};

} // namespace nemi::test
