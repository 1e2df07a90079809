#pragma once

#include "core/design/NemiToastMessage.h"
#include "platform/Timers.h"

#include <QObject>

#include <functional>
#include <optional>

namespace nemi {

// The one place where the home window's toasts are queued, timed, held
// while the person looks at them, and dismissed. It keeps at most two: the
// one on screen and one waiting. A toast with an action is never pushed off
// by a newcomer, except by a newer one of its own group; any other toast is
// replaced at once.
class NemiToastCenter final : public QObject {
    Q_OBJECT

public:
    // screenReaderRunning is asked each time a toast is presented.
    NemiToastCenter(Timers& timers, std::function<bool()> screenReaderRunning, QObject* parent = nullptr);
    ~NemiToastCenter() override;

    const std::optional<NemiToastMessage>& current() const { return current_; }
    const std::optional<NemiToastMessage>& waiting() const { return waiting_; }
    bool holding() const { return holding_; }

    void show(NemiToastMessage message);
    // Dismisses the toast on screen when the id is absent or names it.
    void dismiss(std::optional<QUuid> id);
    // Runs the action of the toast on screen when the id names it.
    void perform(const QUuid& id);
    // Closes the toast on screen when it is of the group, running neither its
    // action nor its expiry.
    void withdraw(const QString& group);
    // Drops the waiting toast when it is of the group, running neither its
    // action nor its expiry.
    void withdrawWaiting(const QString& group);
    // True while the pointer is over the toast or its button has focus.
    void hold(bool held);

Q_SIGNALS:
    // The toast on screen changed (a new one, or none).
    void currentChanged();

private:
    void present(NemiToastMessage message);
    void schedule(double seconds);
    void cancelTimer();
    void close();
    void presentWaiting();

    Timers& timers_;
    std::function<bool()> screenReaderRunning_;
    std::optional<NemiToastMessage> current_;
    std::optional<NemiToastMessage> waiting_;
    std::optional<Timers::Token> dismissTimer_;
    bool holding_ = false;
};

} // namespace nemi
