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
    }

    std::optional<Catalog> catalog() const override { return studio_.catalog(); }
    std::optional<CatProfile> finished() const override { return studio_.finished(); }
    void sync() override { studio_.sync(); }
    void jobChanged(const QString& jobID) override { studio_.jobChanged(jobID); }
    void catReady(const QString& catID) override { studio_.catReady(catID); }
    void reset() override { studio_.reset(); }

private:
    CatStudio& studio_;
};

} // namespace nemi
