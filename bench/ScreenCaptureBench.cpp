// A screenshot as computer use takes it: a busy 1920 x 1080 private X screen
// captured (the windows to leave out found anew, the pointer drawn in),
// fitted to 1280 x 720 and sent as JPEG in Base64 under the tool result's
// limit. Beside it, the plain way: XGetImage of the root, QImage's smooth
// scale and QImageWriter's JPEG at quality 65, in the same run.

#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "system/DesktopScreenSource.h"
#include "system/FrameEncoder.h"

#include "support/overlay/XvfbDisplay.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace nemi;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
constexpr std::int64_t maxImageLength = 716'800;

Display* xDisplay = nullptr;
std::shared_ptr<X11DesktopInspection> inspection;
std::shared_ptr<X11ScreenGrabber> grabber;

// A desktop full of windows with title bars and lines of text over a gradient.
QImage busyDesktop()
{
    QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, screenWidth, screenHeight);
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 24; ++i) {
        const QRect frame(61 * i % 1400, 37 * i % 700, 420 + 17 * i % 200, 300 + 11 * i % 150);
        painter.fillRect(frame, QColor::fromHsv(15 * i % 360, 30, 245));
        painter.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 28)), QColor::fromHsv(15 * i % 360, 120, 160));
        painter.setPen(Qt::black);
        for (int line = 0; line * 18 + 48 < frame.height(); ++line) {
            painter.drawText(frame.x() + 8, frame.y() + 48 + line * 18,
                QStringLiteral("Line %1 of window %2: the quick brown fox jumps over the lazy dog").arg(line).arg(i));
        }
    }
    return image;
}

bool showOnRoot(const QImage& picture)
{
    const Window root = DefaultRootWindow(xDisplay);
    const Pixmap pixmap = XCreatePixmap(xDisplay, root, screenWidth, screenHeight, 24);
    XImage* image = XCreateImage(xDisplay, DefaultVisual(xDisplay, DefaultScreen(xDisplay)), 24, ZPixmap, 0,
        const_cast<char*>(reinterpret_cast<const char*>(picture.constBits())), screenWidth, screenHeight, 32,
        static_cast<int>(picture.bytesPerLine()));
    if (!image) {
        return false;
    }
    XPutImage(xDisplay, pixmap, DefaultGC(xDisplay, DefaultScreen(xDisplay)), image, 0, 0, 0, 0, screenWidth,
        screenHeight);
    image->data = nullptr; // the picture's own
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(xDisplay, root, pixmap);
    XClearWindow(xDisplay, root);
    XFreePixmap(xDisplay, pixmap);
    XSync(xDisplay, False);
    return true;
}

void BM_ScreenshotSent(benchmark::State& state)
{
    DesktopScreenSource source(inspection, grabber);
    const std::int64_t display = inspection->displays().front().display;
    for (auto _ : state) {
        const auto image = source.capture({display, 1280, 720, std::nullopt, true});
        if (!image) {
            state.SkipWithError("The capture failed.");
            return;
        }
        std::optional<QString> text = FrameEncoder::jpegBase64(*image, maxImageLength);
        if (!text) {
            state.SkipWithError("The screenshot did not fit.");
            return;
        }
        benchmark::DoNotOptimize(text);
        state.counters["base64"] = static_cast<double>(text->size());
    }
}

void BM_PlainXGetImageScaleJpeg(benchmark::State& state)
{
    const Window root = DefaultRootWindow(xDisplay);
    for (auto _ : state) {
        XImage* grabbed = XGetImage(xDisplay, root, 0, 0, screenWidth, screenHeight, AllPlanes, ZPixmap);
        const QImage wrapped(reinterpret_cast<const uchar*>(grabbed->data), screenWidth, screenHeight,
            grabbed->bytes_per_line, QImage::Format_RGB32);
        const QImage scaled = wrapped.scaled(1280, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        XDestroyImage(grabbed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(65);
        writer.write(scaled);
        benchmark::DoNotOptimize(bytes);
        state.counters["base64"] = static_cast<double>(bytes.toBase64().size());
    }
}

BENCHMARK(BM_ScreenshotSent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainXGetImageScaleJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    auto xvfb = test::XvfbDisplay::start(screenWidth, screenHeight);
    if (!xvfb) {
        std::fprintf(stderr, "%s\n", xvfb.error().message.toLocal8Bit().constData());
        return 1;
    }
    // Qt only paints the busy desktop; the capture has connections of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray name = (*xvfb)->name().toLocal8Bit();
    xDisplay = XOpenDisplay(name.constData());
    if (!xDisplay || !showOnRoot(busyDesktop())) {
        std::fprintf(stderr, "The private X server cannot be reached.\n");
        return 1;
    }
    inspection = X11DesktopInspection::open(name, nullptr);
    grabber = X11ScreenGrabber::open(name);
    // The server's first reads of its new framebuffer are many times slower
    // than the rest: read it a few times before either side is timed.
    for (int i = 0; i < 5; ++i) {
        XDestroyImage(XGetImage(xDisplay, DefaultRootWindow(xDisplay), 0, 0, screenWidth, screenHeight, AllPlanes, ZPixmap));
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    inspection.reset();
    grabber.reset();
    XCloseDisplay(xDisplay);
    return 0;
}
