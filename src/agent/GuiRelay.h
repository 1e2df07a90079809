#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace nemi {

// Hands work from any thread to the thread of a target object that may be
// gone by the time the work would run. Shared by whoever posts; the target
// detaches it in its destructor, after which posts are dropped, and work
// queued before is dropped by Qt with the target.
class GuiRelay {
public:
    explicit GuiRelay(QObject* target)
        : m_target(target)
    {
    }

    static std::shared_ptr<GuiRelay> to(QObject* target) { return std::make_shared<GuiRelay>(target); }

    void post(std::function<void()> work)
    {
        const std::lock_guard lock(m_lock);
        if (m_target) {
            QMetaObject::invokeMethod(m_target, std::move(work), Qt::QueuedConnection);
        }
    }

    void detach()
    {
        const std::lock_guard lock(m_lock);
        m_target = nullptr;
    }

private:
    std::mutex m_lock;
    QObject* m_target;
};

} // namespace nemi
