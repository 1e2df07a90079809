#pragma once

#include "model/ports/ChatBarPort.h"
#include "model/ports/HomeWindowPort.h"

#include <QString>

#include <cstdint>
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

// A chat bar that opens and closes on paper, noting each change.
class RecordingChatBar final : public ChatBarPort {
public:
    void show(std::optional<std::uint32_t> pressTime) override
    {
        ++shows;
        pressTimes.push_back(pressTime);
        open = true;
        changes.push_back(true);
    }
    bool isOpen() const override { return open; }
    void hide() override
    {
        open = false;
        changes.push_back(false);
    }

    int shows = 0;
    std::vector<std::optional<std::uint32_t>> pressTimes;
    bool open = false;
    // true for each show, false for each hide.
    std::vector<bool> changes;
};

} // namespace nemi::test
