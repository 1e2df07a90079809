#pragma once

namespace nemi {

// Tells Qt how screen readers see the first-run card's own pieces: the
// floating mark is an image of its label; the position dots, the ways of
// asking, the stop hint and the permission rows are each one element that
// says its sentence, their parts left out. Safe to call often; the first
// call installs it.
void installOnboardingAccessibility();

} // namespace nemi
