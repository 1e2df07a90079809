#pragma once

#include "platform/KeyMonitoring.h"

#include <QObject>

#include <map>

namespace nemi {

// Key handlers as an event filter of the application. A key reaches the
// window first and then, maybe several times, widgets inside it; the handlers
// see it once, as the window gets it. The application must exist.
class QtKeyMonitoring final : public QObject, public KeyMonitoring {
public:
    QtKeyMonitoring();
    ~QtKeyMonitoring() override;

    Token install(Handler handler) override;
    void remove(Token token) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<Token, Handler> handlers_;
    Token next_ = 1;
};

} // namespace nemi
