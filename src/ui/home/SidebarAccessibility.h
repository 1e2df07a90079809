#pragma once

namespace nemi {

// Tells Qt how screen readers see the home sidebar's own parts: the header
// is one element that says "Nemi. " and the desktop cat's name, "is on your
// desktop." (its mark and words are not read one by one); the chat list is
// a list of one item per listed chat, named by its title, offering the
// actions "Rename" and "Delete" that its menu offers. Safe to call often;
// the first call installs it.
void installSidebarAccessibility();

} // namespace nemi
