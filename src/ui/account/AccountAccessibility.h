#pragma once

namespace nemi {

// Tells Qt how screen readers see the sign-in screens' own pieces: the
// notice is an alert named by its text whose children are its text and
// buttons, the password rule one element with a value, the divider
// decoration they skip. Safe to call often; the first call installs it.
void installAccountAccessibility();

} // namespace nemi
