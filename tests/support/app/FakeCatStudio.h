#pragma once

#include "model/ports/CatStudioPort.h"

#include <functional>
#include <vector>

namespace nemi::test {

// A cat studio whose published values the test sets (each announced only
// when it differs, like the studio's) and which records every request.
class FakeCatStudio final : public CatStudioPort {
public:
    // One `start` as it was asked.
    struct Start {
        QString name;
        QString description;
        std::optional<QByteArray> photo;
    };

    std::optional<Catalog> catalog() const override { return catalog_; }
    std::optional<CatProfile> finished() const override { return finished_; }
    std::optional<CatJob> job() const override { return job_; }
    std::optional<QString> busy() const override { return busy_; }
    std::optional<QString> error() const override { return error_; }
    void clearError() override { setError(std::nullopt); }
    std::optional<double> downloading() const override { return downloading_; }

    void appear() override
    {
        ++appears;
        watching = true;
    }
    void disappear() override
    {
        ++disappears;
        watching = false;
    }
    void refresh() override { ++refreshes; }
    void sync() override
    {
        ++syncs;
        if (onSync) {
            onSync();
        }
    }
    void signedOut() override { ++signOuts; }
    void jobChanged(const QString& jobID) override { changedJobs.push_back(jobID); }
    void catReady(const QString& catID) override { readyCats.push_back(catID); }
    void start(const QString& name, const QString& description, const std::optional<QByteArray>& photo) override
    {
        starts.push_back({name, description, photo});
    }
    void redraw(const QString& pose) override { redraws.push_back(pose); }
    void shoot() override { ++shoots; }
    void retry(const QString& clip) override { retries.push_back(clip); }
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
    void setFinished(std::optional<CatProfile> finished) { publish(finished_, std::move(finished), &CatStudioPort::finishedChanged); }
    void setJob(std::optional<CatJob> job) { publish(job_, std::move(job), &CatStudioPort::currentJobChanged); }
    void setBusy(std::optional<QString> busy) { publish(busy_, std::move(busy), &CatStudioPort::busyChanged); }
    void setError(std::optional<QString> error) { publish(error_, std::move(error), &CatStudioPort::errorChanged); }
    void setDownloading(std::optional<double> downloading)
    {
        publish(downloading_, downloading, &CatStudioPort::downloadingChanged);
    }

    bool watching = false;
    int appears = 0;
    int disappears = 0;
    int refreshes = 0;
    int syncs = 0;
    int signOuts = 0;
    int resets = 0;
    int shoots = 0;
    std::function<void()> onReset;
    std::function<void()> onSync;
    std::vector<QString> changedJobs;
    std::vector<QString> readyCats;
    std::vector<Start> starts;
    std::vector<QString> redraws;
    std::vector<QString> retries;

private:
    template <typename T>
    void publish(T& field, T value, void (CatStudioPort::*changed)())
    {
        if (field != value) {
            field = std::move(value);
            Q_EMIT(this->*changed)();
        }
    }

    std::optional<Catalog> catalog_;
    std::optional<CatProfile> finished_;
    std::optional<CatJob> job_;
    std::optional<QString> busy_;
    std::optional<QString> error_;
    std::optional<double> downloading_;
};

} // namespace nemi::test
