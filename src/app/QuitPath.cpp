#include "app/QuitPath.h"

#include "model/AppModel.h"

#include <utility>

namespace nemi {

QuitPath::QuitPath(AppModel& model, Timers& timers, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , model_(&model)
    , timers_(timers)
    , quit_(std::move(quit))
{
}

QuitPath::~QuitPath()
{
    if (deadline_) {
        timers_.cancel(*deadline_);
    }
}

void QuitPath::quit()
{
    if (quitting_) {
        return;
    }
    quitting_ = true;
    if (!model_) {
        finish();
        return;
    }
    QPointer<QuitPath> self(this);
    const auto finishing = [self] {
        if (self) {
            self->finish();
        }
    };
    deadline_ = timers_.schedule(replyWait, finishing);
    model_->flushChatDeletions(finishing);
}

void QuitPath::finish()
{
    if (deadline_) {
        timers_.cancel(*deadline_);
        deadline_.reset();
    }
    if (!quit_) {
        return;
    }
    // Once: the late answer after the deadline, or the deadline after the
    // answers, finds nothing left to do.
    std::function<void()> quit = std::exchange(quit_, {});
    quit();
}

} // namespace nemi
