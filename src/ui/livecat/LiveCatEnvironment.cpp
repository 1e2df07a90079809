#include "ui/livecat/LiveCatEnvironment.h"

#include "overlay/MediaTime.h"
#include "overlay/TimerDisplayLink.h"
#include "platform/linux/BackgroundPriority.h"
#include "render/DecodeCache.h"

#include <QThreadPool>

#include <random>

namespace nemi {

LiveCatEnvironment LiveCatEnvironment::live(const CatStore& store, const ClipPackLoader& loader, ClipDecoder decoder,
    const ReducedMotion& reducedMotion,
    std::function<void(QObject& watcher, std::function<void()> again)> whenDecodingBack)
{
    return LiveCatEnvironment{
        .store = store,
        .loader = loader,
        .decoder = std::move(decoder),
        .reducedMotion = reducedMotion,
        .random =
            [] {
                static thread_local std::mt19937_64 source{std::random_device{}()};
                // 53 random bits over 2^53 - 1, so that both ends can come.
                return static_cast<double>(source() >> 11) / static_cast<double>((std::uint64_t{1} << 53) - 1);
            },
        .makeLink = [](QWidget& view) -> std::unique_ptr<DisplayLink> { return std::make_unique<TimerDisplayLink>(&view); },
        .now = mediaTime,
        // A pool of its own, not the toolkit's shared one: the GUI thread
        // hands that one the pieces of large image conversions and fills
        // and waits for them, and a pack's opening (the decoder module's
        // load first) would hold them up for as long as it takes.
        // Its threads work at a background priority, as the decoding does.
        .elsewhere = [pool = std::make_shared<QThreadPool>()](std::function<void()> chore) {
            pool->start([chore = std::move(chore)] {
                lowerThisThreadToBackground();
                chore();
            });
        },
        // A stage plays a handful of resting clips and two reactions; the
        // desktop cat's bound holds them with room to spare.
        .cacheLimit = DecodeCache::desktopLimit,
        .whenDecodingBack = std::move(whenDecodingBack),
    };
}

} // namespace nemi
