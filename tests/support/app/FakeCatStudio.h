#pragma once

#include "model/ports/CatStudioPort.h"

#include <functional>
#include <vector>

namespace nemi::test {

// A cat studio whose catalog and finished cat the test sets; it counts synchronisations and resets.
class FakeCatStudio final : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return catalog_; }
    std::optional<CatProfile> finished() const override { return finished_; }
    void sync() override
    {
        ++syncs;
        if (onSync) {
            onSync();
        }
    }
    void jobChanged(const QString& jobID) override { changedJobs.push_back(jobID); }
    void catReady(const QString& catID) override { readyCats.push_back(catID); }
    void reset() override
    {
        ++resets;
        if (onReset) {
            onReset();
        }
    }

    void setCatalog(std::optional<Catalog> catalog)
    {
        catalog_ = std::move(catalog);
        Q_EMIT catalogChanged();
    }

    // Announced like the studio's: only a value that differs.
    void setFinished(std::optional<CatProfile> finished)
    {
        if (finished_ != finished) {
            finished_ = std::move(finished);
            Q_EMIT finishedChanged();
        }
    }

    int syncs = 0;
    int resets = 0;
    std::function<void()> onReset;
    std::vector<QString> changedJobs;
    std::vector<QString> readyCats;
    std::function<void()> onSync;

private:
    std::optional<Catalog> catalog_;
    std::optional<CatProfile> finished_;
};

} // namespace nemi::test
