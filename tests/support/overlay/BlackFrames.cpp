#include "support/overlay/BlackFrames.h"

#include "platform/linux/X11ScreenGrabber.h"


namespace nemi::test {

namespace {

// Pixels whose red, green and blue are all zero (X leaves the fourth byte
// undefined), read on every other row and column: a quarter of the work, and
// a flash is no finer than that.
double blackShare(const QImage& image)
{
    long black = 0;
    long read = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2) {
            black += (row[x] & 0xFFFFFFU) == 0;
            ++read;
        }
    }
    return read == 0 ? 0.0 : static_cast<double>(black) / static_cast<double>(read);
}

// A grab reads at most this long; a server that takes longer misses a capture.
constexpr double grabTimeout = 1.0;

} // namespace

std::unique_ptr<BlackFrames> BlackFrames::watch(const QString& name, QRect screen, std::chrono::milliseconds period)
{
    auto grabber = X11ScreenGrabber::open(name.toLocal8Bit());
    if (!grabber || grabber->reachable(grabTimeout)) {
        return nullptr;
    }
    return std::unique_ptr<BlackFrames>(new BlackFrames(std::move(grabber), screen, period));
}

BlackFrames::BlackFrames(std::unique_ptr<X11ScreenGrabber> grabber, QRect screen, std::chrono::milliseconds period)
    : grabber_(std::move(grabber))
    , screen_(screen)
    , period_(period)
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
            const double share = blackShare(*image);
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
