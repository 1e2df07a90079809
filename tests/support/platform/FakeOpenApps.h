#pragma once

#include "platform/OpenApps.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace nemi::test {

// Open apps the test sets. An app asked to close goes after a number of
// looks at it, or never (one asking whether to save); an app counts as the
// same only when every field is equal, as a process with a new start is not.
class FakeOpenApps final : public OpenApps {
public:
    explicit FakeOpenApps(std::vector<OpenApp> open = {})
        : apps(std::move(open))
    {
    }

    std::vector<OpenApp> list() override
    {
        const std::lock_guard lock(mutex);
        return apps;
    }
    bool close(const OpenApp& app) override
    {
        const std::lock_guard lock(mutex);
        requests.push_back(app);
        if (!takesRequests || !has(app)) {
            return false;
        }
        closing.push_back({app, looksBeforeClosed});
        return true;
    }
    bool isOpen(const OpenApp& app) override
    {
        const std::lock_guard lock(mutex);
        ++looks;
        for (auto it = closing.begin(); it != closing.end(); ++it) {
            if (it->first == app && it->second && --*it->second <= 0) {
                std::erase(apps, app);
                closing.erase(it);
                break;
            }
        }
        return has(app);
    }

    std::mutex mutex;
    std::vector<OpenApp> apps;
    bool takesRequests = true;
    // How many looks an app asked to close stays; none: it stays open.
    std::optional<int> looksBeforeClosed = 1;
    std::vector<OpenApp> requests;
    int looks = 0;

private:
    bool has(const OpenApp& app) const { return std::find(apps.begin(), apps.end(), app) != apps.end(); }

    std::vector<std::pair<OpenApp, std::optional<int>>> closing;
};

} // namespace nemi::test
