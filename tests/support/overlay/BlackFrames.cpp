#include "support/overlay/BlackFrames.h"

#include "platform/linux/X11ScreenGrabber.h"

#include <algorithm>


namespace nemi::test {

namespace {

// Red, green and blue all zero (X leaves the fourth byte undefined).
bool isBlack(const QImage& image, int x, int y)
{
    return (reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xFFFFFFU) == 0;
}

// Whether the square of `side` pixels from (x, y) is black all over.
bool blackSquare(const QImage& image, int x, int y, int side)
{
    if (x + side > image.width() || y + side > image.height()) {
        return false;
    }
    for (int dy = 0; dy < side; ++dy) {
        for (int dx = 0; dx < side; ++dx) {
            if (!isBlack(image, x + dx, y + dy)) {
                return false;
            }
        }
    }
    return true;
}

// The share of black pixels, read on every other row and column: a quarter
// of the work, and a flash is no finer than that.
double blackShare(const QImage& image, const BlackCounting& counting)
{
    long black = 0;
    long read = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (std::any_of(counting.except.begin(), counting.except.end(),
                    [&](const QRect& r) { return r.contains(x, y); })) {
                continue;
            }
            black += isBlack(image, x, y) && (counting.patch <= 1 || blackSquare(image, x, y, counting.patch));
            ++read;
        }
    }
    return read == 0 ? 0.0 : static_cast<double>(black) / static_cast<double>(read);
}

// A grab reads at most this long; a server that takes longer misses a capture.
constexpr double grabTimeout = 1.0;

} // namespace

std::unique_ptr<BlackFrames> BlackFrames::watch(
    const QString& name, QRect screen, std::chrono::milliseconds period, BlackCounting counting)
{
    auto grabber = X11ScreenGrabber::open(name.toLocal8Bit());
    if (!grabber || grabber->reachable(grabTimeout)) {
        return nullptr;
    }
    for (QRect& part : counting.except) {
        part.translate(-screen.topLeft());
    }
    return std::unique_ptr<BlackFrames>(new BlackFrames(std::move(grabber), screen, period, std::move(counting)));
}

BlackFrames::BlackFrames(std::unique_ptr<X11ScreenGrabber> grabber, QRect screen, std::chrono::milliseconds period,
    BlackCounting counting)
    : grabber_(std::move(grabber))
    , screen_(screen)
    , period_(period)
    , counting_(std::move(counting))
    , thread_([this] { run(); })
{
}

BlackFrames::~BlackFrames()
{
    stop();
}

void BlackFrames::stop()
{
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BlackFrames::run()
{
    auto next = std::chrono::steady_clock::now();
    while (!stopping_) {
        const std::expected<QImage, CaptureFailure> image = grabber_->grab(screen_, grabTimeout);
        if (image && !image->isNull()) {
            const double share = blackShare(*image, counting_);
            std::lock_guard lock(mutex_);
            shares_.push_back(share);
            if (share > worst_) {
                worst_ = share;
                worstCapture_ = image->copy();
            }
        }
        next += period_;
        std::this_thread::sleep_until(next);
    }
}

std::vector<double> BlackFrames::shares() const
{
    std::lock_guard lock(mutex_);
    return shares_;
}

double BlackFrames::worst() const
{
    std::lock_guard lock(mutex_);
    return worst_;
}

QImage BlackFrames::worstCapture() const
{
    std::lock_guard lock(mutex_);
    return worstCapture_;
}

} // namespace nemi::test
