#pragma once

#include "model/ports/CatStudioPort.h"

namespace nemi {

// Stands in for the cat studio until it is built: no catalog, and nothing
// sent to the service.
class StandInCatStudio final : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return std::nullopt; }
    void sync() override {}
    void jobChanged(const QString&) override {}
    void catReady(const QString&) override {}
};

} // namespace nemi
