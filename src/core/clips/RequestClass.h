#pragma once

#include "core/RawValue.h"

#include <array>
#include <optional>

namespace nemi {

// How urgent a request to the renderer is; ordered by urgency.
enum class RequestClass {
    // The cat's own behaviour.
    calm = 0,
    // A pose that shows what the assistant does, or one somebody asked for.
    respond = 1,
    // An act the renderer was asked to play, such as a paw strike.
    commit = 2,
    // The body must change now: jumping, dragged, thrown, falling, landing.
    interrupt = 3,
};

template <>
inline constexpr std::array<RequestClass, 4> allCases<RequestClass> = {
    RequestClass::calm, RequestClass::respond, RequestClass::commit, RequestClass::interrupt};

inline int rawValue(RequestClass requestClass)
{
    return static_cast<int>(requestClass);
}

inline std::optional<RequestClass> requestClassFromRaw(int raw)
{
    if (raw < 0 || raw > 3) {
        return std::nullopt;
    }
    return static_cast<RequestClass>(raw);
}

// What a new request does to the one already planned.
enum class RequestVerdict {
    // Voids whatever is planned and held.
    preempt,
    // Takes the planned one's place.
    replace,
    // Waits until the planned one is done.
    hold,
};

// `waiting` is the class of the plan that still has steps, none when it is empty.
inline RequestVerdict requestVerdictOf(RequestClass incoming, std::optional<RequestClass> waiting)
{
    if (incoming == RequestClass::interrupt) {
        return RequestVerdict::preempt;
    }
    if (waiting && *waiting > incoming) {
        return RequestVerdict::hold;
    }
    return RequestVerdict::replace;
}

} // namespace nemi
