#pragma once

namespace nemi {

// The timing of a pawed click, shared by the computer session, the cat and
// the service's deadlines. Seconds.
namespace ActionChoreography {

// How long before the paw's contact the act reports its lead; the blocking
// strike returns then, so the real click lands with the paw.
inline constexpr double pointerLead = 0.2;
// The part of a pawed click's time before the strike begins.
inline constexpr double beforeStrike = 1.1;
// The longest a strike may run before its paw lands.
inline constexpr double strikeLimit = 6.5;
// How long the computer session waits in the blocking strike.
inline constexpr double timeout = 6.5;
// After contact: the press, the screen settling, the screenshot and the answer's way back.
inline constexpr double pressAfterContact = 0.3;
inline constexpr double settleAfterContact = 1.5;
inline constexpr double shotAfterContact = 0.4;
inline constexpr double answerTransit = 0.2;
inline constexpr double afterContact = pressAfterContact + settleAfterContact + shotAfterContact + answerTransit;
// The service's deadline for one pawed click, and for any tool call.
inline constexpr double serverClickDeadline = 10.0;
inline constexpr double serverToolDeadline = 120.0;
// The deadline extension reported to the service just before a strike (whole seconds).
inline constexpr int strikeExtension = 20;
// A strike that took longer than this has the focus and takeover checked again before the input.
inline constexpr double recheckAfter = 0.5;
// A strike whose paw landed is ended as a hit this long after landing.
inline constexpr double hitBackstop = 8.0;

static_assert(beforeStrike + strikeLimit + afterContact > serverClickDeadline - 1e-9
        && beforeStrike + strikeLimit + afterContact < serverClickDeadline + 1e-9,
    "a pawed click fits the service's deadline exactly");

} // namespace ActionChoreography
} // namespace nemi
