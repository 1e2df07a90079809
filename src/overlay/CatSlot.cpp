#include "overlay/CatSlot.h"

#include "core/clips/ClipLibrary.h"
#include "overlay/CatRendering.h"
#include "overlay/OverlayLog.h"
#include "overlay/PlaceholderCatRenderer.h"

#include <QLoggingCategory>
#include <QPointer>

namespace nemi {

namespace {

// Logs each line of a reason on a line of its own, after the line it explains.
void logDetail(const QString& why)
{
    for (const QString& line : why.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qCInfo(overlayLog).noquote() << line;
    }
}

} // namespace

CatSlot::CatSlot(CatRendererFactory make, std::function<void(const QString& why)> failedLater)
    : make_(std::move(make))
    , failedLater_(std::move(failedLater))
{
}

CatSlot::~CatSlot() = default;

Result<CatInstallation> CatSlot::make(double standHeight, double backingScale)
{
    const std::uint64_t generation = ++generation_;
    // Told on the event loop, never in the middle of the renderer's own work.
    auto failed = [slot = QPointer<CatSlot>(this), generation](const QString& why) {
        QMetaObject::invokeMethod(
            slot,
            [slot, generation, why] {
                if (slot) {
                    slot->failed(generation, why);
                }
            },
            Qt::QueuedConnection);
    };
    return make_(standHeight, backingScale, std::move(failed));
}

void CatSlot::install(double standHeight, double backingScale, double placeholderScale)
{
    backingScale_ = backingScale;
    if (!make_) {
        fallBack(placeholderScale, QStringLiteral("No clip renderer was given to the overlay."));
        return;
    }
    Result<CatInstallation> made = make(standHeight, backingScale);
    if (!made) {
        fallBack(placeholderScale, made.error().message);
        return;
    }
    take(std::move(*made));
}

bool CatSlot::replace(double standHeight, double backingScale, double placeholderScale, Replaced replaced)
{
    if (!showsACat() || !make_) {
        retire();
        install(standHeight, backingScale, placeholderScale);
        if (replaced) {
            replaced(std::nullopt);
        }
        return true;
    }
    backingScale_ = backingScale;
    if (waiting_) {
        retired_.retire(std::move(waiting_->made.renderer));
        waiting_.reset();
    }
    Result<CatInstallation> made = make(standHeight, backingScale);
    if (!made) {
        qCInfo(overlayLog, "VantelPet: no clip library found; the cat shown stays");
        logDetail(made.error().message);
        if (replaced) {
            replaced(made.error().message);
        }
        return false;
    }
    waiting_ = Waiting{std::move(*made), generation_, std::move(replaced)};
    if (!waitingIsReady()) {
        return false;
    }
    takeWaiting();
    return true;
}

bool CatSlot::waitingIsReady() const
{
    return waiting_ && waiting_->made.renderer && waiting_->made.renderer->picture() == CatPicture::full;
}

void CatSlot::takeWaiting()
{
    Waiting waiting = std::move(*waiting_);
    waiting_.reset();
    retired_.retire(std::move(renderer_));
    take(std::move(waiting.made));
    shownGeneration_ = waiting.generation;
    if (waiting.replaced) {
        waiting.replaced(std::nullopt);
    }
}

bool CatSlot::showsACat() const
{
    return renderer_ && !isPlaceholder_ && renderer_->picture() != CatPicture::blank;
}

void CatSlot::failed(std::uint64_t generation, const QString& why)
{
    if (waiting_ && waiting_->generation == generation) {
        Waiting gone = std::move(*waiting_);
        waiting_.reset();
        retired_.retire(std::move(gone.made.renderer));
        if (showsACat()) {
            qCInfo(overlayLog, "VantelPet: the new cat's clips could not be decoded; the cat shown stays");
            logDetail(why);
            if (gone.replaced) {
                gone.replaced(why);
            }
            return;
        }
        // The cat shown meanwhile failed too: the placeholder stands in for
        // the new one, as for a cat installed at once.
        if (gone.replaced) {
            gone.replaced(std::nullopt);
        }
    } else if (generation != shownGeneration_ || isPlaceholder_) {
        return;
    }
    qCInfo(overlayLog, "VantelPet: the cat's clips could not be decoded; showing the placeholder box");
    if (failedLater_) {
        failedLater_(why);
    }
    // What the failure was met with: the placeholder, normally.
    undecoded_ = isPlaceholder_;
}

void CatSlot::take(CatInstallation installation)
{
    renderer_ = std::move(installation.renderer);
    isPlaceholder_ = false;
    undecoded_ = false;
    library_ = std::move(installation.library);
    tuning_ = installation.tuning;
    capabilities_ = std::move(installation.capabilities);
    shownGeneration_ = generation_;
}

void CatSlot::fallBack(double placeholderScale, const QString& why)
{
    qCInfo(overlayLog, "VantelPet: no clip library found; showing the placeholder box");
    logDetail(why);
    shownGeneration_ = ++generation_;
    retired_.retire(std::move(renderer_));
    renderer_ = std::make_unique<PlaceholderCatRenderer>(placeholderScale);
    isPlaceholder_ = true;
    undecoded_ = false;
    library_.reset();
    tuning_.reset();
    capabilities_ = nullptr;
}

void CatSlot::release()
{
    for (std::unique_ptr<CatRendering>* renderer : {&renderer_, waiting_ ? &waiting_->made.renderer : nullptr}) {
        if (renderer && *renderer) {
            (*renderer)->detach();
            renderer->reset();
        }
    }
    waiting_.reset();
}

void CatSlot::retire()
{
    retired_.retire(std::move(renderer_));
    if (waiting_) {
        retired_.retire(std::move(waiting_->made.renderer));
        waiting_.reset();
    }
}

MotionCapabilities CatSlot::capabilities(bool hopsAround) const
{
    if (!capabilities_) {
        return {.canTurn = true, .canHop = hopsAround, .hasSideView = true, .turnsInPlace = true};
    }
    return capabilities_(hopsAround);
}

} // namespace nemi
