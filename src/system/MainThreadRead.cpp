#include "system/MainThreadRead.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace nemi {

MainThreadRead::MainThreadRead(std::function<std::set<std::int64_t>()> work, double wait)
    : deadline_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(std::max(wait, 0.0))))
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ranHere_ = work();
        return;
    }
    box_ = std::make_shared<LockedBox<std::set<std::int64_t>>>();
    QMetaObject::invokeMethod(
        app, [box = box_, work = std::move(work)] { box->put(work()); }, Qt::QueuedConnection);
}

std::optional<std::set<std::int64_t>> MainThreadRead::value() const
{
    if (!box_) {
        return ranHere_;
    }
    return box_->waitFor(std::chrono::milliseconds(std::max<qint64>(deadline_.remainingTime(), 0)));
}

} // namespace nemi
