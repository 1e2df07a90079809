#include "render/ClipRendererFactory.h"

#include "cats/ClipPackLoader.h"
#include "platform/ReducedMotion.h"
#include "render/ClipCatRenderer.h"

namespace nemi {

CatRendererFactory clipRendererFactory(const ClipDurationReader& durations, const ReducedMotion& reducedMotion)
{
    return [&durations, &reducedMotion](CatStore* store, double standHeight, double backingScale,
                        std::function<void()> failed) -> std::optional<CatInstallation> {
        if (!store) {
            return std::nullopt;
        }
        auto library = ClipCatRenderer::locateLibrary(*store, ClipPackLoader(durations));
        if (!library) {
            return std::nullopt;
        }
        auto renderer = ClipCatRenderer::make(*library, standHeight, backingScale, movieDecoder(),
                                              ClipCatRenderer::Loading::background);
        if (!renderer) {
            return std::nullopt;
        }
        renderer->reducesMotion = [&reducedMotion] { return reducedMotion.reducesMotion(); };
        renderer->onLoad = [failed = std::move(failed)](ClipCatRenderer::LoadState state) {
            if (state == ClipCatRenderer::LoadState::failed && failed) {
                failed();
            }
        };
        // The overlay replaces the renderer and this reading together.
        const ClipCatRenderer* reader = renderer.get();
        CatInstallation installation{std::move(renderer), std::move(*library), [reader] { return reader->failed(); }};
        return installation;
    };
}

} // namespace nemi
