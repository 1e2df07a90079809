#pragma once

#include "cats/CatStudio.h"
#include "model/ports/CatStudioPort.h"

namespace nemi {

// The cat studio as the model and start-up use it. The studio outlives
// this object.
class LiveCatStudio final : public CatStudioPort {
public:
    explicit LiveCatStudio(CatStudio& studio)
        : studio_(studio)
    {
        connect(&studio_, &CatStudio::catalogChanged, this, &CatStudioPort::catalogChanged);
        connect(&studio_, &CatStudio::finishedChanged, this, &CatStudioPort::finishedChanged);
        connect(&studio_, &CatStudio::currentJobChanged, this, &CatStudioPort::currentJobChanged);
        connect(&studio_, &CatStudio::busyChanged, this, &CatStudioPort::busyChanged);
        connect(&studio_, &CatStudio::errorChanged, this, &CatStudioPort::errorChanged);
        connect(&studio_, &CatStudio::downloadingChanged, this, &CatStudioPort::downloadingChanged);
        connect(&studio_, &CatStudio::notInstalled, this, &CatStudioPort::notInstalled);
    }

    std::optional<Catalog> catalog() const override { return studio_.catalog(); }
    std::optional<CatProfile> finished() const override { return studio_.finished(); }
    std::optional<CatJob> job() const override { return studio_.job(); }
    std::optional<QString> busy() const override { return studio_.busy(); }
    std::optional<QString> error() const override { return studio_.error(); }
    void clearError() override { studio_.clearError(); }
    std::optional<double> downloading() const override { return studio_.downloading(); }
    void appear() override { studio_.appear(); }
    void disappear() override { studio_.disappear(); }
    void refresh() override { studio_.refresh(); }
    void sync() override { studio_.sync(); }
    void signedOut() override { studio_.signedOut(); }
    void jobChanged(const QString& jobID) override { studio_.jobChanged(jobID); }
    void catReady(const QString& catID) override { studio_.catReady(catID); }
    void start(const QString& name, const QString& description, const std::optional<QByteArray>& photo) override
    {
        studio_.start(name, description, photo);
    }
    void redraw(const QString& pose) override { studio_.redraw(pose); }
    void shoot() override { studio_.shoot(); }
    void retry(const QString& clip) override { studio_.retry(clip); }
    void reset() override { studio_.reset(); }

private:
    CatStudio& studio_;
};

} // namespace nemi
