#pragma once

namespace nemi {

// Tells Qt how screen readers see the Cats tab's views: a cat card is one
// button named after its cat (", on your desktop" added while it is there)
// whose texts are not read one by one, hinted "Shows it in the preview.",
// selected while previewed, with the action "Adopt <name>" in every state;
// the new-cat tile is one group whose texts and button are reached one by
// one; the Create tab's stepper is one text, its summary; a pose tile is
// one group named by its pose and how it is doing; the dawn bar is
// "Progress" with its percent; the yarn ball is never met. Safe to call
// often; the first call installs it.
void installCatsAccessibility();

} // namespace nemi
