#pragma once

#include "model/HomeTab.h"

#include <QString>

#include <optional>

namespace nemi {

// The home window as start-up, the menu and the chat bar open it.
class HomeWindowPort {
public:
    virtual ~HomeWindowPort() = default;

    // Brings the window to the front on the tab (none keeps the model's) and
    // the chat, when one is given.
    virtual void show(std::optional<HomeTab> tab, const std::optional<QString>& conversation) = 0;
    // Opens the window with the sign-in sheet in front.
    virtual void showSignIn() = 0;
};

} // namespace nemi
