#include "platform/QtKeyMonitoring.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace nemi {

QtKeyMonitoring::QtKeyMonitoring()
{
    QCoreApplication::instance()->installEventFilter(this);
}

QtKeyMonitoring::~QtKeyMonitoring()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

KeyMonitoring::Token QtKeyMonitoring::install(Handler handler)
{
    const Token token = next_++;
    handlers_.emplace(token, std::move(handler));
    return token;
}

void QtKeyMonitoring::remove(Token token)
{
    handlers_.erase(token);
}

bool QtKeyMonitoring::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || handlers_.empty()) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // A handler may remove itself or another while it runs.
    const std::map<Token, Handler> handlers = handlers_;
    for (const auto& [token, handler] : handlers) {
        if (handlers_.contains(token) && handler(key)) {
            return true;
        }
    }
    return false;
}

} // namespace nemi
