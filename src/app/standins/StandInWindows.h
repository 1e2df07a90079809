#pragma once

#include "app/ChatBarPanel.h"
#include "model/ports/HomeWindowPort.h"

namespace nemi {

// Stand in for the home window and the chat bar until they are built: they
// keep whether they are open and show nothing.
class StandInHomeWindow final : public HomeWindowPort {
public:
    void show(std::optional<HomeTab>, const std::optional<QString>&) override {}
    void showSignIn() override {}
};

class StandInChatBar final : public ChatBarPanel {
public:
    void show() override { open_ = true; }
    bool isOpen() const override { return open_; }
    void hide() override { open_ = false; }

private:
    bool open_ = false;
};

} // namespace nemi
