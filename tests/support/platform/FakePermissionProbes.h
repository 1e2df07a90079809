#pragma once

#include "platform/PermissionProbes.h"

#include <atomic>
#include <functional>

namespace nemi {

// Permissions the test grants and takes away by hand; prompts are counted
// and change nothing, as if the user dismissed them. Like a Mac, it gives
// Screen Recording granted during a run only to the next process.
class FakePermissionProbes final : public PermissionProbes {
public:
    PermissionCheck screenCapture() override
    {
        ++screenChecks;
        if (duringCheck) {
            duringCheck();
        }
        return screenGranted ? PermissionCheck() : PermissionCheck(screenBlocker);
    }
    PermissionCheck accessibility() override
    {
        return accessibilityGranted ? PermissionCheck() : PermissionCheck(accessibilityBlocker);
    }
    bool grantWaitsForRestart(Permission permission) const override
    {
        return permission == Permission::screenRecording ? screenGrantWaits : true;
    }
    void requestScreenCapture() override { ++screenPrompts; }
    void requestAccessibility() override { ++accessibilityPrompts; }
    void watch(std::function<void()> changed) override { watcher = std::move(changed); }

    // The desktop tells of a change, as it does when a permission is
    // switched in its settings.
    void tellChanged()
    {
        if (watcher) {
            watcher();
        }
    }

    std::atomic<bool> screenGranted = false;
    std::atomic<bool> accessibilityGranted = false;
    // Set before the checks run.
    PermissionBlocker screenBlocker = PermissionBlocker::captureRefused;
    PermissionBlocker accessibilityBlocker = PermissionBlocker::accessibilityOff;
    bool screenGrantWaits = true;
    // Counted here rather than by a test's own callback: a check may still
    // run on its thread after the test's body has returned.
    std::atomic<int> screenChecks = 0;
    // Runs at the start of each screen check, on the checking thread.
    std::function<void()> duringCheck;
    int screenPrompts = 0;
    int accessibilityPrompts = 0;
    std::function<void()> watcher;
};

} // namespace nemi
