#pragma once

namespace nemi {

// Tells Qt how screen readers see the design's widgets: a pill is a button
// whose value says "Loading" while busy, the switch a checkable button whose
// value is "On" or "Off", segments and sidebar rows buttons that say which is
// selected, a card button says its card's texts, a chip without an action and
// a badge are text, titles are headings, the spinner is spoken as "Loading",
// a toast is an alert named by its announcement, and decorations (tiles, the
// window background, sparkles) are not spoken. Safe to call often; the first
// call installs it.
void installDesignAccessibility();

} // namespace nemi
