#pragma once

#include "cats/decoding/MovieCodec.h"

namespace nemi::test {

// The codec while no movie reader answers (one hung and was given up): every
// movie fails at once, for want of a reader, not for what it holds.
class ReadersDownCodec final : public MovieCodec {
public:
    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString&, const DecodeLimits&) const override
    {
        return std::unexpected(MovieFault::noReader);
    }
    std::optional<double> length(const QString&) const override { return std::nullopt; }
};

} // namespace nemi::test
