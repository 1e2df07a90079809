#pragma once

namespace nemi {

// One visitor of a variant from several lambdas, one per alternative.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Clang 16 (the fuzz build's compiler) does not deduce an aggregate's
// arguments by itself.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace nemi
