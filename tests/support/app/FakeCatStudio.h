#pragma once

#include "model/ports/CatStudioPort.h"

#include <functional>

namespace nemi::test {

// A cat studio whose catalog the test sets; it counts synchronisations.
class FakeCatStudio final : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return catalog_; }
    void sync() override
    {
        ++syncs;
        if (onSync) {
            onSync();
        }
    }
    void jobChanged(const QString&) override {}
    void catReady(const QString&) override {}

    void setCatalog(std::optional<Catalog> catalog)
    {
        catalog_ = std::move(catalog);
        Q_EMIT catalogChanged();
    }

    int syncs = 0;
    std::function<void()> onSync;

private:
    std::optional<Catalog> catalog_;
};

} // namespace nemi::test
