#pragma once

#include "platform/PermissionProbes.h"

#include <atomic>
#include <vector>

namespace nemi {

// Permissions the test grants and takes away by hand; prompts are counted
// and change nothing, as if the user dismissed them.
class FakePermissionProbes final : public PermissionProbes {
public:
    bool screenCaptureGranted() override { return screen; }
    bool accessibilityGranted() override { return accessibility; }
    void requestScreenCapture() override { ++screenPrompts; }
    void requestAccessibility() override { ++accessibilityPrompts; }
    void openSettings(Permission permission) override { openedSettings.push_back(permission); }

    std::atomic<bool> screen = false;
    std::atomic<bool> accessibility = false;
    int screenPrompts = 0;
    int accessibilityPrompts = 0;
    std::vector<Permission> openedSettings;
};

} // namespace nemi
