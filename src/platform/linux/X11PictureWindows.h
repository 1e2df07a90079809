#pragma once

#include "platform/PictureWindow.h"

#include <memory>

namespace nemi {

// Picture windows as X child windows on Qt's own connection, so that a move,
// a picture and the cut of the top-level window made in one frame reach the
// server in order and in one write. The server keeps each window's whole
// picture (backing store), so a cut that shows more of it needs nothing
// sent again. Pictures go through MIT-SHM from a few shared buffers; a
// buffer is drawn into again only once the server has reported it read.
// Exposures that a later picture already covers are dropped, the others show
// the last picture again. Gives no windows when the program does not run on
// X11 or the server lacks MIT-SHM or a 32-bit picture format.
class X11PictureWindows final : public PictureWindows {
public:
    X11PictureWindows();
    X11PictureWindows(const X11PictureWindows&) = delete;
    X11PictureWindows& operator=(const X11PictureWindows&) = delete;
    ~X11PictureWindows() override;

    std::unique_ptr<PictureWindow> open(QWindow& window) override;

    // What the windows and their events share; it lives as long as any of them.
    struct Link;

private:
    std::shared_ptr<Link> link_;
};

} // namespace nemi
