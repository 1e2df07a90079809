#pragma once

#include "model/ports/ChatBarPort.h"
#include "model/ports/HomeWindowPort.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nemi::test {

// A home window that keeps how it was opened.
class RecordingHomeWindow final : public HomeWindowPort {
public:
    void show(std::optional<HomeTab> tab, const std::optional<QString>& conversation) override
    {
        shows.emplace_back(tab, conversation);
    }
    void showSignIn() override
    {
        ++signIns;
        if (onSignIn) {
            onSignIn();
        }
    }

    std::vector<std::pair<std::optional<HomeTab>, std::optional<QString>>> shows;
    int signIns = 0;
    // Runs as the sign-in sheet opens.
    std::function<void()> onSignIn;
};

class RecordingChatBar final : public ChatBarPort {
public:
    void show() override { ++shows; }

    int shows = 0;
};

} // namespace nemi::test
