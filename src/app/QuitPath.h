#pragma once

#include "platform/Timers.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

class AppModel;

// The one way the app quits, whether from the tray's "Quit Nemi" or the home
// window's menu: chats deleted within their undo window would otherwise come
// back at the next start, so their deletions go to the service first and the
// app waits for its answers, though never longer than replyWait.
class QuitPath final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds replyWait{2000};

    // The timers outlive this object; `quit` ends the event loop.
    QuitPath(AppModel& model, Timers& timers, std::function<void()> quit, QObject* parent = nullptr);
    ~QuitPath() override;

    // Quits at once when nothing is pending. Asking again while it waits
    // changes nothing.
    void quit();

private:
    void finish();

    QPointer<AppModel> model_;
    Timers& timers_;
    std::function<void()> quit_;
    std::optional<Timers::Token> deadline_;
    bool quitting_ = false;
};

} // namespace nemi
