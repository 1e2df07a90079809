#include "platform/linux/X11PictureWindows.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace nemi {

namespace {

// Four pictures: the one shown (exposures may ask for it again), two the
// server may still be reading and one to draw the next frame into.
constexpr std::size_t bufferCount = 4;

// Requests are handled in order, so the server's word that it has read one
// picture covers every picture sent before it: it is asked for after one
// picture in this many, which is a free picture each turn with a frame's
// time for the word to come. The word is the reply to a request that costs
// the server nothing (the input focus): a reply, unlike the event the shared
// memory extension can send, stays with the connection until it is asked
// for and never wakes the event loop.
constexpr int picturesPerWord = static_cast<int>(bufferCount) - 1;

// Request numbers, compared by their low 32 bits as events carry them.
using Serial = std::uint32_t;

// Set by the error handler while a segment is tried; Xlib's handlers take no
// context of their own.
bool attachRefused = false;

int noteRefusal(Display*, XErrorEvent*)
{
    attachRefused = true;
    return 0;
}

// Whether the server can read pictures from memory shared with this program:
// a remote server offers MIT-SHM but cannot reach the memory.
bool sharesMemory(Display* display)
{
    if (!XShmQueryExtension(display)) {
        return false;
    }
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        return false;
    }
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        return false;
    }
    segment.readOnly = True;
    XSync(display, False);
    attachRefused = false;
    auto* const previous = XSetErrorHandler(noteRefusal);
    XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool shared = !attachRefused;
    if (shared) {
        XShmDetach(display, &segment);
    }
    shmdt(segment.shmaddr);
    return shared;
}

bool before(Serial a, Serial b)
{
    return static_cast<std::int32_t>(a - b) < 0;
}

} // namespace

class X11PictureWindow;

struct X11PictureWindows::Link final : QObject, QAbstractNativeEventFilter {
    Link(Display* connection, xcb_connection_t* xcbConnection)
        : display(connection)
        , xcb(xcbConnection)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Connected once: connecting for each frame cost more than the flush.
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Link::flushPendingWrites);
            connect(dispatcher, &QAbstractEventDispatcher::awake, this, &Link::flushPendingWrites);
            dispatched = true;
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    // Sends the requests of a frame in one write, once the event loop has
    // handled what it is at: moves, pictures and the cut of the window
    // they lie in (which sends at once) leave together.
    void flushSoon()
    {
        if (!dispatched) {
            xcb_flush(xcb);
            return;
        }
        flushPending = true;
    }

    void flushPendingWrites()
    {
        if (flushPending) {
            flushPending = false;
            xcb_flush(xcb);
        }
    }

    // Sends what Xlib holds. A frame's requests go through XCB alone: Xlib
    // writes what it holds whenever XCB takes the connection from it, and
    // XCB what it holds when Xlib takes it back, so a frame that mixed the
    // two would leave in several writes.
    void sendXlibRequests() { XFlush(display); }

    Display* display;
    xcb_connection_t* xcb;
    std::vector<X11PictureWindow*> windows;
    bool dispatched = false;
    bool flushPending = false;
};

class X11PictureWindow final : public PictureWindow {
public:
    X11PictureWindow(std::shared_ptr<X11PictureWindows::Link> link, QWindow& top, const XWindowAttributes& parent)
        : link_(std::move(link))
        , top_(&top)
        , parent_(static_cast<Window>(top.winId()))
        , visual_(parent.visual)
        , depth_(parent.depth)
        , colormap_(parent.colormap)
    {
        link_->windows.push_back(this);
    }

    X11PictureWindow(const X11PictureWindow&) = delete;
    X11PictureWindow& operator=(const X11PictureWindow&) = delete;

    ~X11PictureWindow() override
    {
        std::erase(link_->windows, this);
        Display* display = link_->display;
        // A top-level window already gone took this one with it.
        if (window_ && top_ && top_->handle() && static_cast<Window>(top_->winId()) == parent_) {
            XDestroyWindow(display, window_);
        }
        if (gc_) {
            XFreeGC(display, gc_);
        }
        if (word_) {
            xcb_discard_reply(link_->xcb, *word_);
        }
        freeBuffers();
        XFlush(display);
    }

    void setGeometry(const QRect& rect) override
    {
        const QRect wanted(rect.topLeft(), rect.size().expandedTo(QSize(1, 1)));
        if (wanted == geometry_) {
            return;
        }
        const bool resized = wanted.size() != geometry_.size();
        geometry_ = wanted;
        if (!window_) {
            return;
        }
        if (resized) {
            wholeNext_ = true;
        }
        configure(resized);
        link_->flushSoon();
    }

    void setVisible(bool visible) override
    {
        visible_ = visible;
        if (!window_) {
            return;
        }
        if (!visible_ && mapped_) {
            xcb_unmap_window(link_->xcb, window_);
            mapped_ = false;
            link_->flushSoon();
        } else if (visible_ && !mapped_ && shown_) {
            xcb_map_window(link_->xcb, window_);
            mapped_ = true;
            put(*shown_, shown_->picture.rect());
        }
    }

    QImage& beginPicture() override
    {
        if (drawing_ && drawing_->picture.size() == geometry_.size()) {
            return drawing_->picture;
        }
        drawing_ = nullptr;
        if (!geometry_.isEmpty() && buffers_.front().picture.size() != geometry_.size()) {
            makeBuffers(geometry_.size());
        }
        const auto free = [this](const Buffer& buffer) {
            return &buffer != shown_ && (!buffer.sent || !before(confirmed_, buffer.sentAt));
        };
        takeWord(false);
        auto found = std::find_if(buffers_.begin(), buffers_.end(), free);
        if (found == buffers_.end() && word_) {
            takeWord(true);
            found = std::find_if(buffers_.begin(), buffers_.end(), free);
        }
        if (found == buffers_.end()) {
            // Every other picture is still being read: waiting for the server
            // is the only way to a free one.
            const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(link_->xcb);
            std::free(xcb_get_input_focus_reply(link_->xcb, asked, nullptr));
            confirmed_ = asked.sequence;
            found = std::find_if(buffers_.begin(), buffers_.end(), free);
        }
        drawing_ = &*found;
        return drawing_->picture;
    }

    void present(const QRect& changed) override
    {
        if (!drawing_ || !drawing_->image || geometry_.isEmpty() || drawing_->picture.size() != geometry_.size()) {
            drawing_ = nullptr;
            return;
        }
        shown_ = std::exchange(drawing_, nullptr);
        if (!window_) {
            makeWindow();
        }
        const bool wasMapped = mapped_;
        if (visible_ && !mapped_) {
            xcb_map_window(link_->xcb, window_);
            mapped_ = true;
        }
        if (mapped_) {
            put(*shown_, wasMapped && !wholeNext_ ? changed : shown_->picture.rect());
            wholeNext_ = false;
        }
    }

    bool owns(Window window) const { return window_ && window_ == window; }

    void exposed(Serial sequence)
    {
        // The picture sent after the exposure covers it.
        if (shown_ && mapped_ && !before(sequence, shown_->sentAt)) {
            put(*shown_, shown_->picture.rect());
        }
    }

private:
    // Takes the server's word on the pictures sent before it, once it has
    // come, or, waiting, when it must.
    void takeWord(bool wait)
    {
        if (!word_) {
            return;
        }
        xcb_generic_error_t* error = nullptr;
        void* reply = nullptr;
        if (wait) {
            reply = xcb_wait_for_reply(link_->xcb, *word_, &error);
        } else if (!xcb_poll_for_reply(link_->xcb, *word_, &reply, &error)) {
            return;
        }
        std::free(reply);
        std::free(error);
        if (before(confirmed_, *word_)) {
            confirmed_ = *word_;
        }
        word_.reset();
    }

    struct Buffer {
        XImage* image = nullptr;
        XShmSegmentInfo segment{};
        QImage picture;
        bool sent = false;
        Serial sentAt = 0;
    };

    void configure(bool resized)
    {
        const std::array<std::uint32_t, 4> values{static_cast<std::uint32_t>(geometry_.x()),
            static_cast<std::uint32_t>(geometry_.y()), static_cast<std::uint32_t>(geometry_.width()),
            static_cast<std::uint32_t>(geometry_.height())};
        const std::uint16_t moved = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        xcb_configure_window(link_->xcb, static_cast<xcb_window_t>(window_),
            resized ? moved | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT : moved, values.data());
    }

    void makeWindow()
    {
        Display* display = link_->display;
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        attributes.border_pixel = 0;
        attributes.colormap = colormap_;
        attributes.event_mask = ExposureMask;
        // The server keeps the whole picture, so cutting the top-level window
        // to more of it shows what is there instead of asking for it again.
        // A walking cat's window is moved and the cut after it, in requests
        // of their own: without the kept picture every such frame would bare
        // parts of the window, each asked for again in an exposure of its own,
        // which costs both sides more than the server's copy of the picture.
        attributes.backing_store = Always;
        window_ = XCreateWindow(display, parent_, geometry_.x(), geometry_.y(), static_cast<unsigned>(geometry_.width()),
            static_cast<unsigned>(geometry_.height()), 0, depth_, InputOutput, visual_,
            CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWBackingStore, &attributes);
        // Clicks reach the top-level window beneath, which decides what they touch.
        XShapeCombineRectangles(display, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        XGCValues values{};
        values.graphics_exposures = False;
        gc_ = XCreateGC(display, window_, GCGraphicsExposures, &values);
        link_->sendXlibRequests();
    }

    void makeBuffers(QSize size)
    {
        freeBuffers();
        Display* display = link_->display;
        for (Buffer& buffer : buffers_) {
            buffer.image = XShmCreateImage(display, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                &buffer.segment, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
            if (!buffer.image) {
                continue;
            }
            const auto bytes = static_cast<std::size_t>(buffer.image->bytes_per_line) * static_cast<std::size_t>(size.height());
            buffer.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            buffer.segment.shmaddr = buffer.segment.shmid < 0
                ? reinterpret_cast<char*>(-1)
                : static_cast<char*>(shmat(buffer.segment.shmid, nullptr, 0));
            if (buffer.segment.shmid >= 0) {
                // Freed by the system once both sides let go.
                shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
            }
            if (buffer.segment.shmaddr == reinterpret_cast<char*>(-1)) {
                XDestroyImage(buffer.image);
                buffer.image = nullptr;
                continue;
            }
            buffer.image->data = buffer.segment.shmaddr;
            buffer.segment.readOnly = True;
            XShmAttach(display, &buffer.segment);
            buffer.picture = QImage(reinterpret_cast<uchar*>(buffer.image->data), size.width(), size.height(),
                buffer.image->bytes_per_line, QImage::Format_ARGB32_Premultiplied);
        }
        link_->sendXlibRequests();
    }

    void freeBuffers()
    {
        Display* display = link_->display;
        for (Buffer& buffer : buffers_) {
            if (!buffer.image) {
                continue;
            }
            // Detached after the pictures sent before: the server reads them first.
            XShmDetach(display, &buffer.segment);
            shmdt(buffer.segment.shmaddr);
            buffer.image->data = nullptr;
            XDestroyImage(buffer.image);
            buffer = Buffer{};
        }
        link_->sendXlibRequests();
        shown_ = nullptr;
        drawing_ = nullptr;
    }

    void put(Buffer& buffer, const QRect& part)
    {
        const QRect sent = part.intersected(buffer.picture.rect());
        if (!buffer.image || sent.isEmpty()) {
            return;
        }
        const XImage& image = *buffer.image;
        buffer.sentAt = xcb_shm_put_image(link_->xcb, window_, XGContextFromGC(gc_),
            static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height),
            static_cast<std::uint16_t>(sent.x()), static_cast<std::uint16_t>(sent.y()),
            static_cast<std::uint16_t>(sent.width()), static_cast<std::uint16_t>(sent.height()),
            static_cast<std::int16_t>(sent.x()), static_cast<std::int16_t>(sent.y()), static_cast<std::uint8_t>(image.depth),
            XCB_IMAGE_FORMAT_Z_PIXMAP, 0, static_cast<xcb_shm_seg_t>(buffer.segment.shmseg), 0)
                            .sequence;
        buffer.sent = true;
        sinceWord_ = (sinceWord_ + 1) % picturesPerWord;
        if (sinceWord_ == 0 && !word_) {
            word_ = xcb_get_input_focus(link_->xcb).sequence;
        }
        link_->flushSoon();
    }

    std::shared_ptr<X11PictureWindows::Link> link_;
    QPointer<QWindow> top_;
    Window parent_;
    Visual* visual_;
    int depth_;
    Colormap colormap_;
    Window window_ = 0;
    GC gc_ = nullptr;
    QRect geometry_;
    bool visible_ = true;
    bool mapped_ = false;
    std::array<Buffer, bufferCount> buffers_;
    Buffer* drawing_ = nullptr;
    Buffer* shown_ = nullptr;
    Serial confirmed_ = 0;
    // Pictures sent since the last one the server's word was asked for.
    int sinceWord_ = 0;
    // The request whose reply is the server's word, while it is awaited.
    std::optional<Serial> word_;
    // The window shows nothing of the pictures yet: the next goes whole.
    bool wholeNext_ = true;
};

bool X11PictureWindows::Link::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t" || windows.empty()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int kind = event->response_type & 0x7f;
    if (kind == XCB_EXPOSE) {
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        for (X11PictureWindow* window : windows) {
            if (window->owns(expose->window)) {
                window->exposed(event->full_sequence);
                return true;
            }
        }
    }
    return false;
}

X11PictureWindows::X11PictureWindows()
{
    Display* display = x11::display();
    xcb_connection_t* connection = x11::xcbConnection();
    if (!display || !connection || !QCoreApplication::instance()) {
        return;
    }
    if (!sharesMemory(display)) {
        qCWarning(platformLog).noquote() << "Nemi draws the cat through Qt:"
                                         << QStringLiteral("the display \"%1\" shares no memory with it (MIT-SHM)")
                                                .arg(QString::fromLocal8Bit(DisplayString(display)));
        return;
    }
    link_ = std::make_shared<Link>(display, connection);
}

X11PictureWindows::~X11PictureWindows() = default;

std::unique_ptr<PictureWindow> X11PictureWindows::open(QWindow& top)
{
    if (!link_) {
        return nullptr;
    }
    const char* const drawnByQt = "Nemi draws the cat through Qt:";
    XWindowAttributes parent{};
    if (!XGetWindowAttributes(link_->display, static_cast<Window>(top.winId()), &parent)) {
        qCWarning(platformLog).noquote() << drawnByQt << "its window is gone from the display";
        return nullptr;
    }
    // Pictures are handed over as they are held: 32-bit pixels, alpha on top.
    const bool argb = parent.visual && parent.visual->red_mask == 0xff0000 && parent.visual->green_mask == 0xff00
        && parent.visual->blue_mask == 0xff && (parent.depth == 24 || parent.depth == 32);
    if (!argb) {
        qCWarning(platformLog).noquote() << drawnByQt << "its window's pixels are not 32-bit ARGB";
        return nullptr;
    }
    return std::make_unique<X11PictureWindow>(link_, top, parent);
}

} // namespace nemi
