#include "system/MainThreadRead.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace nemi {

struct MainThreadRead::Box {
    std::mutex mutex;
    std::optional<std::set<std::int64_t>> value;
    QSemaphore done;
};

MainThreadRead::MainThreadRead(std::function<std::set<std::int64_t>()> work, double wait)
    : deadline_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(std::max(wait, 0.0))))
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ranHere_ = work();
        return;
    }
    box_ = std::make_shared<Box>();
    QMetaObject::invokeMethod(
        app,
        [box = box_, work = std::move(work)] {
            std::set<std::int64_t> value = work();
            {
                const std::lock_guard lock(box->mutex);
                box->value = std::move(value);
            }
            box->done.release();
        },
        Qt::QueuedConnection);
}

std::optional<std::set<std::int64_t>> MainThreadRead::value() const
{
    if (!box_) {
        return ranHere_;
    }
    if (!box_->done.tryAcquire(1, static_cast<int>(std::max<qint64>(deadline_.remainingTime(), 0)))) {
        return std::nullopt;
    }
    // Released again so a second look sees the value too.
    box_->done.release();
    const std::lock_guard lock(box_->mutex);
    return box_->value;
}

} // namespace nemi
