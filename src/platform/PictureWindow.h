#pragma once

#include <QImage>
#include <QRect>

#include <memory>

class QWindow;

namespace nemi {

// A window of the program's own inside one of its top-level windows that
// shows one picture, which the program hands to the window system itself. A
// picture that changes with every frame then costs one transfer: the toolkit
// repaints nothing around it, clears nothing and never waits for the window
// system before the next picture is drawn.
class PictureWindow {
public:
    virtual ~PictureWindow() = default;

    // Where the window lies in its top-level window, in device pixels.
    virtual void setGeometry(const QRect& rect) = 0;
    // Shown while visible and once it has a picture.
    virtual void setVisible(bool visible) = 0;
    // The picture to draw the next frame into: premultiplied ARGB32 of the
    // window's size, with what was drawn before left in it. It is shown by
    // `present`; asking again before that gives the same picture.
    virtual QImage& beginPicture() = 0;
    // Shows the picture drawn since `beginPicture`; `changed` (device pixels)
    // holds every pixel that differs from the picture shown before.
    virtual void present(const QRect& changed) = 0;
};

// Makes picture windows.
class PictureWindows {
public:
    virtual ~PictureWindows() = default;

    // A picture window inside a top-level window; nothing where the window
    // system cannot give one, and the toolkit paints instead.
    virtual std::unique_ptr<PictureWindow> open(QWindow& window) = 0;
};

} // namespace nemi
