#pragma once

#include "platform/SystemColorScheme.h"

namespace nemi::test {

class FakeColorScheme final : public SystemColorScheme {
public:
    ColorScheme scheme() const override { return scheme_; }

    void set(ColorScheme scheme)
    {
        if (scheme != scheme_) {
            scheme_ = scheme;
            Q_EMIT changed();
        }
    }

private:
    ColorScheme scheme_ = ColorScheme::light;
};

} // namespace nemi::test
