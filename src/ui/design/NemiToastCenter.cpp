#include "ui/design/NemiToastCenter.h"

#include <chrono>
#include <cmath>

namespace nemi {

namespace {

constexpr double heldLeaveSeconds = 3.0;

} // namespace

NemiToastCenter::NemiToastCenter(Timers& timers, std::function<bool()> screenReaderRunning, QObject* parent)
    : QObject(parent)
    , timers_(timers)
    , screenReaderRunning_(std::move(screenReaderRunning))
{
}

NemiToastCenter::~NemiToastCenter()
{
    cancelTimer();
}

void NemiToastCenter::show(NemiToastMessage message)
{
    const bool onScreenHasAction = current_ && current_->action;
    const bool sameGroup = message.group && current_ && current_->group == message.group;
    if (onScreenHasAction && !sameGroup) {
        if (waiting_) {
            // The displaced toast is never shown; it counts as expired. One of
            // the same family is dropped without its expiry: the newcomer
            // speaks for both, as it would have on screen (an undo toast
            // replaced by a newer undo toast must not commit what the newer
            // one still offers back).
            const bool sameFamily = waiting_->group && !waiting_->group->isEmpty() && waiting_->group == message.group;
            auto expire = std::move(waiting_->onExpire);
            waiting_.reset();
            if (expire && !sameFamily) {
                expire();
            }
        }
        waiting_ = std::move(message);
        return;
    }
    present(std::move(message));
}

void NemiToastCenter::present(NemiToastMessage message)
{
    const bool hasTitle = message.actionTitle.has_value();
    current_ = std::move(message);
    holding_ = false;
    const bool screenReader = screenReaderRunning_ && screenReaderRunning_();
    schedule(toastDisplaySeconds(hasTitle, screenReader));
    Q_EMIT currentChanged();
}

void NemiToastCenter::schedule(double seconds)
{
    cancelTimer();
    if (!current_) {
        return;
    }
    const QUuid id = current_->id;
    dismissTimer_ = timers_.schedule(std::chrono::milliseconds(std::llround(seconds * 1000)), [this, id] {
        dismissTimer_.reset();
        dismiss(id);
    });
}

void NemiToastCenter::cancelTimer()
{
    if (dismissTimer_) {
        timers_.cancel(*dismissTimer_);
        dismissTimer_.reset();
    }
}

void NemiToastCenter::dismiss(std::optional<QUuid> id)
{
    if (!current_ || (id && *id != current_->id)) {
        return;
    }
    auto expire = std::move(current_->onExpire);
    close();
    if (expire) {
        expire();
    }
    presentWaiting();
}

void NemiToastCenter::perform(const QUuid& id)
{
    if (!current_ || current_->id != id) {
        return;
    }
    auto action = std::move(current_->action);
    close();
    if (action) {
        action();
    }
    presentWaiting();
}

void NemiToastCenter::withdraw(const QString& group)
{
    if (!current_ || current_->group != group) {
        return;
    }
    close();
    presentWaiting();
}

void NemiToastCenter::withdrawWaiting(const QString& group)
{
    if (waiting_ && waiting_->group == group) {
        waiting_.reset();
    }
}

void NemiToastCenter::hold(bool held)
{
    if (!current_ || held == holding_) {
        return;
    }
    holding_ = held;
    if (held) {
        cancelTimer();
    } else {
        schedule(heldLeaveSeconds);
    }
}

void NemiToastCenter::close()
{
    cancelTimer();
    current_.reset();
    holding_ = false;
}

void NemiToastCenter::presentWaiting()
{
    if (!waiting_) {
        Q_EMIT currentChanged();
        return;
    }
    NemiToastMessage next = std::move(*waiting_);
    waiting_.reset();
    present(std::move(next));
}

} // namespace nemi
