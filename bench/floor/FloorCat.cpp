// The floor of the overlay's cost on an X server: the built-in cat's decoded
// frames (FloorFrames.h) shown by a bare Xlib program in a shaped window, at
// the overlay's frame rate for the state, walking along the bottom of the
// screen when the clip has a speed. Nothing is done that the picture does not
// need: the frames and their shapes are made once, a frame is sent only when
// it changes, and the window is moved only by whole pixels. It is what any
// program showing these pictures must at least cost, for the overlay measure
// to compare against. Frames that come with the times the program showed
// them are replayed instead: each show is sent when its time comes (counted
// from the moment this program is ready), so the floor draws as often as the
// program did, never less.
//
//   nemi-floor-cat FRAMES [--full-screen] [--ready-fd N]
//
// By default the window is the cat's size and is moved as the cat walks;
// with --full-screen it covers the screen and is cut to the cat, as the
// overlay's windows are. With --ready-fd it writes one line to that file
// descriptor once the cat is shown.

#include "floor/FloorFrames.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

using nemi::floor::Clip;
using nemi::floor::Frame;
using nemi::floor::Show;

// Points of the screen's width the walking cat keeps from either edge.
constexpr int walkMargin = 200;

// The rows a column of the shared image holds: the server reads a picture
// from at most 65535 rows and columns, so frames that need more rows go on
// in further columns.
constexpr int columnRows = 32768;

// One picture ready to send: where its pixels lie in the shared image, its
// place from the feet and the rectangles of its opaque pixels in its own
// corner.
struct Sprite {
    int column = 0;
    int row = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<XRectangle> shape;
};

// The opaque pixels (alpha at least half) as YX-banded rectangles: runs on
// a row, a run that goes on unchanged over the rows below grown downward.
std::vector<XRectangle> opaqueRectangles(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    std::vector<XRectangle> rectangles;
    std::vector<XRectangle> band;
    std::size_t bandStart = 0;
    for (int y = 0; y < height; ++y) {
        std::vector<XRectangle> runs;
        for (int x = 0; x < width;) {
            const auto opaque = [&](int at) {
                return (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                            + static_cast<std::size_t>(at)]
                           >> 24)
                    >= 128;
            };
            if (!opaque(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && opaque(x)) {
                ++x;
            }
            runs.push_back({static_cast<short>(start), static_cast<short>(y), static_cast<unsigned short>(x - start), 1});
        }
        const bool same = runs.size() == band.size()
            && std::equal(runs.begin(), runs.end(), band.begin(),
                [](const XRectangle& a, const XRectangle& b) { return a.x == b.x && a.width == b.width; });
        if (same && !band.empty()) {
            for (std::size_t i = 0; i < band.size(); ++i) {
                ++rectangles[bandStart + i].height;
            }
            continue;
        }
        band = runs;
        bandStart = rectangles.size();
        rectangles.insert(rectangles.end(), runs.begin(), runs.end());
    }
    return rectangles;
}

Frame mirrored(const Frame& frame)
{
    Frame out = frame;
    // Mirrored about the feet: the picture's right edge lands where its left was.
    out.left = -(frame.left + frame.width);
    for (int y = 0; y < frame.height; ++y) {
        auto row = out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        std::reverse(row, row + frame.width);
    }
    return out;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int fail(const char* why)
{
    std::fprintf(stderr, "nemi-floor-cat: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        return fail("usage: nemi-floor-cat FRAMES [--full-screen] [--ready-fd N]");
    }
    bool fullScreen = false;
    int readyFd = -1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full-screen") == 0) {
            fullScreen = true;
        } else if (std::strcmp(argv[i], "--ready-fd") == 0 && i + 1 < argc) {
            readyFd = std::atoi(argv[++i]);
        }
    }
    const std::optional<Clip> clip = nemi::floor::read(argv[1]);
    if (!clip) {
        return fail("the frames file cannot be read");
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return fail("no X display");
    }
    int shapeEvent = 0;
    int shapeError = 0;
    if (!XShapeQueryExtension(display, &shapeEvent, &shapeError) || !XShmQueryExtension(display)) {
        return fail("the X server lacks the Shape or MIT-SHM extension");
    }
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);

    // Both facings of every frame, one above the other in columns of one
    // shared image that never changes, so no send has to wait for the one
    // before.
    std::vector<Frame> frames;
    for (const Frame& frame : clip->frames) {
        frames.push_back(frame);
        frames.push_back(mirrored(frame));
    }
    int width = 0;
    int rows = 0;
    int columns = 1;
    int minLeft = 0;
    int minTop = 0;
    int maxRight = 0;
    int maxBottom = 0;
    for (const Frame& frame : frames) {
        width = std::max(width, frame.width);
        minLeft = std::min(minLeft, frame.left);
        minTop = std::min(minTop, frame.top);
        maxRight = std::max(maxRight, frame.left + frame.width);
        maxBottom = std::max(maxBottom, frame.top + frame.height);
    }
    for (int row = 0; const Frame& frame : frames) {
        if (row + frame.height > columnRows) {
            ++columns;
            row = 0;
        }
        row += frame.height;
        rows = std::max(rows, row);
    }
    if (static_cast<long>(columns) * width > 65535) {
        return fail("the frames do not fit in one shared image");
    }
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr, &segment,
        static_cast<unsigned>(width * columns), static_cast<unsigned>(rows));
    if (!image || image->bits_per_pixel != 32) {
        return fail("the screen is not 24-bit colour in 32-bit pixels");
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(rows),
        IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    std::vector<Sprite> sprites;
    // A frame the same as the one before it in its facing shows that one's
    // sprite: an unchanged picture is not sent again.
    std::vector<int> spriteOf;
    int column = 0;
    int row = 0;
    for (const Frame& frame : frames) {
        if (row + frame.height > columnRows) {
            column += width;
            row = 0;
        }
        const std::size_t at = sprites.size();
        spriteOf.push_back(at >= 2 && frames[at - 2].pixels == frame.pixels && frames[at - 2].left == frame.left
                    && frames[at - 2].top == frame.top && frames[at - 2].width == frame.width
                ? spriteOf[at - 2]
                : static_cast<int>(at));
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(image->data + static_cast<std::ptrdiff_t>(row + y) * image->bytes_per_line
                    + static_cast<std::ptrdiff_t>(column) * 4,
                frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * frame.width,
                static_cast<std::size_t>(frame.width) * 4);
        }
        sprites.push_back(
            {column, row, frame.left, frame.top, frame.width, frame.height, opaqueRectangles(frame.pixels, frame.width, frame.height)});
        row += frame.height;
    }

    // The feet stand on the bottom of the screen, at its middle to begin with.
    double feetX = screenWidth / 2.0;
    const int feetY = screenHeight;
    const int boxWidth = maxRight - minLeft;
    const int boxHeight = maxBottom - minTop;
    const auto windowOrigin = [&](int x) {
        return fullScreen ? std::pair{0, 0} : std::pair{x + minLeft, feetY + minTop};
    };

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    const auto [x0, y0] = windowOrigin(static_cast<int>(feetX));
    const Window window = XCreateWindow(display, RootWindow(display, screen), x0, y0,
        static_cast<unsigned>(fullScreen ? screenWidth : boxWidth),
        static_cast<unsigned>(fullScreen ? screenHeight : boxHeight), 0, 24, InputOutput,
        DefaultVisual(display, screen), CWBackPixmap | CWEventMask, &attributes);
    // Clicks fall through, and nothing shows until the first frame is drawn.
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    const int frameCount = static_cast<int>(clip->frames.size());
    const double interval = 1.0 / clip->tickRate;
    const double start = monotonicSeconds();
    double next = start;
    double last = start;
    int shownSprite = -1;
    int shownX = static_cast<int>(feetX);
    bool facingLeft = false;
    bool reported = false;
    unsigned long drawnAt = 0;
    std::size_t nextShow = 0;
    double readyAt = start;

    const auto put = [&](const Sprite& sprite, int left, int top) {
        XShmPutImage(display, window, gc, image, sprite.column, sprite.row, left, top, static_cast<unsigned>(sprite.width),
            static_cast<unsigned>(sprite.height), False);
    };
    const auto place = [&](const Sprite& sprite, int x) {
        return fullScreen ? std::pair{x + sprite.left, feetY + sprite.top}
                          : std::pair{sprite.left - minLeft, sprite.top - minTop};
    };
    const auto draw = [&](const Sprite& sprite, int x) {
        const auto [left, top] = place(sprite, x);
        XShapeCombineRectangles(display, window, ShapeBounding, left, top, const_cast<XRectangle*>(sprite.shape.data()),
            static_cast<int>(sprite.shape.size()), ShapeSet, YXBanded);
        drawnAt = NextRequest(display);
        put(sprite, left, top);
    };

    for (;;) {
        const double now = monotonicSeconds();
        const double dt = now - last;
        last = now;
        if (clip->speed > 0) {
            feetX += (facingLeft ? -1 : 1) * clip->speed * dt;
            if (feetX > screenWidth - walkMargin) {
                facingLeft = true;
            } else if (feetX < walkMargin) {
                facingLeft = false;
            }
        }
        const int x = static_cast<int>(std::lround(feetX));
        if (!clip->shows.empty()) {
            // Every show that is due is sent, even one that repeats the
            // picture before it, as the program drew it again.
            const double elapsed = reported ? now - readyAt : 0;
            while (nextShow < clip->shows.size() && clip->shows[nextShow].at <= elapsed) {
                const Show& show = clip->shows[nextShow++];
                shownSprite = spriteOf[static_cast<std::size_t>(show.frame * 2 + (show.mirrored ? 1 : 0))];
                draw(sprites[static_cast<std::size_t>(shownSprite)], x);
            }
        } else {
            const int frame = static_cast<int>((now - start) * clip->fps) % frameCount;
            const int sprite = spriteOf[static_cast<std::size_t>(frame * 2 + (facingLeft ? 1 : 0))];
            const bool moved = x != shownX;
            if (moved && !fullScreen) {
                const auto [wx, wy] = windowOrigin(x);
                XMoveWindow(display, window, wx, wy);
            }
            if (sprite != shownSprite || (moved && fullScreen)) {
                draw(sprites[static_cast<std::size_t>(sprite)], x);
            }
            shownSprite = sprite;
        }
        shownX = x;
        XFlush(display);
        if (!reported) {
            reported = true;
            if (readyFd >= 0) {
                XSync(display, False);
                const char line[] = "ready\n";
                if (write(readyFd, line, sizeof line - 1) != sizeof line - 1) {
                    return fail("the ready line cannot be written");
                }
                close(readyFd);
            }
            readyAt = monotonicSeconds();
        }

        next += interval;
        if (next < now) {
            next = now + interval;
        }
        for (;;) {
            bool exposed = false;
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                // Exposes that our own shape or move made before the last
                // draw are already painted by it.
                exposed = exposed || (event.type == Expose && event.xexpose.serial >= drawnAt);
            }
            if (exposed) {
                const Sprite& shown = sprites[static_cast<std::size_t>(shownSprite)];
                const auto [left, top] = place(shown, shownX);
                put(shown, left, top);
                XFlush(display);
            }
            const double wait = next - monotonicSeconds();
            if (wait <= 0) {
                break;
            }
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::ceil(wait * 1000)));
        }
    }
}
