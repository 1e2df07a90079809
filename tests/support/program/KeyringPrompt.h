#pragma once

#include <QString>

typedef struct _XDisplay Display;

namespace nemi::test::KeyringPrompt {

// The desktop keyring's prompter window (gcr-prompter, which gnome-keyring
// starts to ask the person something) on the display, once it shows, framed
// by a window manager or not; 0 before and after.
unsigned long window(Display* display);

// Whether another program holds the keyboard, as the prompter does while it
// asks: what is typed goes to it.
bool keyboardIsHeld(Display* display);

// Answers a new keyring's "Choose password" question as a person does: the
// password in its field, again in the one to confirm it, and Return.
void chooseNewPassword(Display* display, const QString& password);

// Escape, as a person dismisses the prompt.
void dismiss(Display* display);

} // namespace nemi::test::KeyringPrompt
