#pragma once

#include "platform/KeyMonitoring.h"

#include <QKeyEvent>

#include <map>

namespace nemi::test {

// Key handlers the test presses keys into by hand.
class FakeKeyMonitoring final : public KeyMonitoring {
public:
    Token install(Handler handler) override
    {
        const Token token = next_++;
        handlers_.emplace(token, std::move(handler));
        return token;
    }
    void remove(Token token) override { handlers_.erase(token); }

    std::size_t installed() const { return handlers_.size(); }

    // Whether some handler swallowed the key press.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        const std::map<Token, Handler> handlers = handlers_;
        for (const auto& [token, handler] : handlers) {
            if (handlers_.contains(token) && handler(event)) {
                return true;
            }
        }
        return false;
    }

private:
    std::map<Token, Handler> handlers_;
    Token next_ = 1;
};

} // namespace nemi::test
