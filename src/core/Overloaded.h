#pragma once

namespace nemi {

// One visitor of a variant from several lambdas, one per alternative.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace nemi
