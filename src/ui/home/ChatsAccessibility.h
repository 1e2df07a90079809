#pragma once

namespace nemi {

// Tells Qt how screen readers see the Chats pane's own parts: the header is
// one heading saying the chat's title and subtitle; a day separator is a
// heading of its label; a message row is a group of what it shows, less its
// copy button, and offers the action "Copy message" in the button's place.
// Safe to call often; the first call installs it.
void installChatsAccessibility();

} // namespace nemi
