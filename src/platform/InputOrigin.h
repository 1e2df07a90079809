#pragma once

class QKeyEvent;
class QMouseEvent;

namespace nemi {

// Where an input event the program is handling came from: a person's mouse
// or keyboard, this program's own synthetic input, or a source that could
// not be told. GUI thread only; asked while the event is being handled.
class InputOrigin {
public:
    enum class Source { person, ours, unknown };

    virtual ~InputOrigin() = default;

    virtual Source ofMouse(const QMouseEvent& event) = 0;
    virtual Source ofKey(const QKeyEvent& event) = 0;

    // Keys can be told apart only while this is on: reading them watches
    // every key of the desktop, so it is on only while a window needs it.
    virtual void watchKeys(bool on) = 0;
};

} // namespace nemi
