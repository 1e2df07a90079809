#pragma once

namespace nemi {

// Where the chat bar's panel is in its life: coming in, on screen, fading
// out, gone.
enum class ChatBarPhase { hidden, showing, visible, hiding };

// Showing or on screen: what a toggle closes.
inline bool isOpen(ChatBarPhase phase)
{
    return phase == ChatBarPhase::showing || phase == ChatBarPhase::visible;
}

} // namespace nemi
