#pragma once

#include "platform/DesktopInspection.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace nemi::test {

// A desktop whose displays, windows and apps the test sets; it records the
// apps asked to come to the front.
class FakeDesktopInspection : public DesktopInspection {
public:
    static constexpr std::int32_t ownProcess = 4242;

    std::vector<DisplayInfo> displayList;
    std::vector<WindowDescription> windowList; // front to back
    std::set<std::int64_t> clickable;
    std::atomic<bool> holdsFocus = false;
    // Which window of ours has the keyboard, and which of ours are shown;
    // each window given the keyboard is kept.
    std::optional<std::int64_t> keyboardWindow;
    std::set<std::int64_t> shownWindows;
    std::vector<std::int64_t> givenKeyboard;
    std::optional<std::int32_t> front;
    QHash<std::int32_t, QString> ids;
    QHash<std::int32_t, QString> namesByPID;
    QHash<QString, QString> namesByID;
    std::vector<std::int32_t> activated;
    // What an app asked to the front does to the desktop; nothing when none.
    std::function<void(std::int32_t pid)> onActivate;
    std::atomic<int> windowReads = 0;

    std::vector<DisplayInfo> displays() override { return displayList; }
    std::vector<WindowDescription> windows() override
    {
        ++windowReads;
        return windowList;
    }
    std::int32_t ownPID() const override { return ownProcess; }
    std::set<std::int64_t> ownClickableWindows() override { return clickable; }
    bool ownAppHoldsKeyboardFocus() override { return holdsFocus; }
    std::optional<std::int64_t> ownKeyboardWindow() override { return keyboardWindow; }
    bool giveKeyboardTo(std::int64_t window) override
    {
        givenKeyboard.push_back(window);
        if (!shownWindows.contains(window)) {
            return false;
        }
        keyboardWindow = window;
        return true;
    }
    std::optional<std::int32_t> frontmostPID() override { return front; }
    std::optional<QString> appID(std::int32_t pid) override
    {
        return ids.contains(pid) ? std::optional(ids.value(pid)) : std::nullopt;
    }
    std::optional<QString> appName(std::int32_t pid) override
    {
        return namesByPID.contains(pid) ? std::optional(namesByPID.value(pid)) : std::nullopt;
    }
    std::optional<QString> appName(const QString& appID) override
    {
        return namesByID.contains(appID) ? std::optional(namesByID.value(appID)) : std::nullopt;
    }
    void activate(std::int32_t pid) override
    {
        activated.push_back(pid);
        if (onActivate) {
            onActivate(pid);
        }
    }
};

} // namespace nemi::test
