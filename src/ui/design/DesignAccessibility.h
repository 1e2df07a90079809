#pragma once

namespace nemi {

// Tells Qt how screen readers see the design's widgets: a pill is a button
// whose value says "Loading" while busy, the spinner is spoken as
// "Loading", a toast is an alert named by its announcement, and decorations
// are not spoken. Safe to call often; the first call installs it.
void installDesignAccessibility();

} // namespace nemi
