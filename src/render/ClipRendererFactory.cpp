#include "render/ClipRendererFactory.h"

#include "cats/ClipPackLoader.h"
#include "core/Result.h"
#include "platform/ReducedMotion.h"
#include "render/ClipCatRenderer.h"
#include "render/DecodeCache.h"
#include "render/PackCapabilities.h"

#include <QDir>

#include <memory>

namespace nemi {

CatRendererFactory clipRendererFactory(const CatStore& store, const ClipDurationReader& durations,
    const ReducedMotion& reducedMotion, ClipDecoder decoder)
{
    return [&store, &durations, &reducedMotion, decoder = std::move(decoder)](double standHeight, double backingScale,
               std::function<void(const QString&)> failed) -> Result<CatInstallation> {
        auto library = ClipCatRenderer::locateLibrary(store, ClipPackLoader(durations));
        NEMI_TRY(library);
        const PackTuning tuning = library->packTuning();
        auto renderer = ClipCatRenderer::make(
            *library, standHeight, backingScale, decoder, ClipCatRenderer::Loading::background);
        if (!renderer) {
            return failure(QDir::toNativeSeparators(library->directory().toLocalFile())
                + QStringLiteral(": no loop shows the cat at rest (idle-<pose>)."));
        }
        renderer->reducesMotion = [&reducedMotion] { return reducedMotion.reducesMotion(); };
        renderer->lengthOf = [&durations](const QUrl& movie) { return durations.length(movie); };
        renderer->setCacheLimit(DecodeCache::desktopLimit);
        renderer->keepRestLifeAtHand();
        // The overlay replaces the renderer and these readings of it together.
        const ClipCatRenderer* reader = renderer.get();
        renderer->onLoad = [reader, failed = std::move(failed)](ClipCatRenderer::LoadState state) {
            if (state == ClipCatRenderer::LoadState::failed && failed) {
                failed(reader->loadFailure());
            }
        };
        auto shared = std::make_shared<const ClipLibrary>(std::move(*library));
        PackCapabilities capabilities(shared, reader->supply());
        return CatInstallation{std::move(renderer), tuning, std::move(capabilities), std::move(shared)};
    };
}

} // namespace nemi
