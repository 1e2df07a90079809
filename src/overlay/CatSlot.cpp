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

void CatSlot::install(double standHeight, double backingScale, double placeholderScale)
{
    backingScale_ = backingScale;
    if (!make_) {
        fallBack(placeholderScale, QStringLiteral("No clip renderer was given to the overlay."));
        return;
    }
    const std::uint64_t generation = ++generation_;
    // A late failure of a renderer that was replaced meanwhile changes nothing.
    auto failed = [slot = QPointer<CatSlot>(this), generation](const QString& why) {
        QMetaObject::invokeMethod(
            slot,
            [slot, generation, why] {
                if (!slot || slot->generation_ != generation || slot->isPlaceholder_) {
                    return;
                }
                qCInfo(overlayLog, "VantelPet: the cat's clips could not be decoded; showing the placeholder box");
                if (slot->failedLater_) {
                    slot->failedLater_(why);
                }
                // What the failure was met with: the placeholder, normally.
                slot->undecoded_ = slot->isPlaceholder_;
            },
            Qt::QueuedConnection);
    };
    Result<CatInstallation> made = make_(standHeight, backingScale, std::move(failed));
    if (!made) {
        fallBack(placeholderScale, made.error().message);
        return;
    }
    take(std::move(*made));
}

void CatSlot::take(CatInstallation installation)
{
    renderer_ = std::move(installation.renderer);
    isPlaceholder_ = false;
    undecoded_ = false;
    library_ = std::move(installation.library);
    tuning_ = installation.tuning;
    capabilities_ = std::move(installation.capabilities);
}

void CatSlot::fallBack(double placeholderScale, const QString& why)
{
    qCInfo(overlayLog, "VantelPet: no clip library found; showing the placeholder box");
    logDetail(why);
    ++generation_;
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
    if (renderer_) {
        renderer_->detach();
        renderer_.reset();
    }
}

void CatSlot::retire()
{
    retired_.retire(std::move(renderer_));
}

MotionCapabilities CatSlot::capabilities(bool hopsAround) const
{
    if (!capabilities_) {
        return {.canTurn = true, .canHop = hopsAround, .hasSideView = true, .turnsInPlace = true};
    }
    return capabilities_(hopsAround);
}

} // namespace nemi
