#pragma once

#include "tools/browser/BrowserControl.h"

#include "support/platform/FakeAccessibility.h"
#include "support/platform/FakeDesktopInspection.h"
#include "support/platform/RecordingSyntheticEvents.h"
#include "support/platform/SteppedClock.h"
#include "support/tools/PrintToolReply.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace nemi::test {

class FakeSecureInput : public SecureInput {
public:
    bool active() override { return on; }
    std::atomic<bool> on = false;
};

// A desktop with a browser whose tree the test builds: its application
// element, its focused window showing a page of the video site, and
// whatever controls the test adds to the page.
struct FakeBrowserWorld {
    static constexpr std::int32_t browserPID = 700;
    static constexpr std::int32_t filesPID = 500;

    FakeBrowserWorld()
    {
        app = tree->add("AXApplication", "Firefox");
        tree->applications[browserPID] = app;
        window = tree->add("AXWindow", "Videos");
        tree->adopt(app, window);
        tree->nodes[app].relations[AXRelation::focusedWindow] = window;
        page = tree->add("AXWebArea");
        tree->set(page, AXText::url, "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
        tree->adopt(window, page);
        runs(browserPID, "org.mozilla.firefox");
        desktop->front = browserPID;
    }

    // An app with a window, behind those added before.
    void runs(std::int32_t pid, const char* id)
    {
        desktop->ids.insert(pid, QString::fromUtf8(id));
        desktop->windowList.push_back(WindowDescription{static_cast<std::int64_t>(desktop->windowList.size() + 1), pid,
            std::nullopt, GlobalRect{0, 0, 800, 600}, 1.0, 0, QString::fromUtf8(id)});
    }

    // A control on the page.
    FakeAccessibility::Id control(const char* role, const char* title, FakeAccessibility::Id parent = 0)
    {
        const FakeAccessibility::Id id = tree->add(role, title);
        tree->adopt(parent ? parent : page, id);
        return id;
    }

    BrowserControl::Surroundings surroundings()
    {
        BrowserControl::Surroundings made;
        made.accessibility = tree;
        made.desktop = std::make_shared<SystemDesktop>(desktop);
        made.events = events;
        made.secureInput = secureInput;
        made.defaultBrowser = [this] { return defaultBrowser; };
        made.accessibilityAllowed = [this] { return allowed.load(); };
        made.clock = clock;
        return made;
    }

    std::shared_ptr<FakeAccessibility> tree = std::make_shared<FakeAccessibility>();
    std::shared_ptr<FakeDesktopInspection> desktop = std::make_shared<FakeDesktopInspection>();
    std::shared_ptr<RecordingSyntheticEvents> events = std::make_shared<RecordingSyntheticEvents>();
    std::shared_ptr<FakeSecureInput> secureInput = std::make_shared<FakeSecureInput>();
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>(100);
    std::optional<QString> defaultBrowser;
    std::atomic<bool> allowed = true;
    FakeAccessibility::Id app = 0;
    FakeAccessibility::Id window = 0;
    FakeAccessibility::Id page = 0;
};

} // namespace nemi::test
