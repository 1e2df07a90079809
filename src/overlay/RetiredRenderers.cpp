#include "overlay/RetiredRenderers.h"

#include <algorithm>

namespace nemi {

RetiredRenderers::~RetiredRenderers()
{
    // Before alive_ goes; the news of those still at work finds it gone.
    working_.clear();
}

void RetiredRenderers::retire(std::unique_ptr<CatRendering> renderer)
{
    if (!renderer) {
        return;
    }
    renderer->detach();
    CatRendering& retired = *renderer;
    working_.push_back(std::move(renderer));
    // Perhaps at once, for a renderer with no work under way.
    retired.endWork([this, alive = std::weak_ptr<const bool>(alive_), done = &retired] {
        if (alive.lock()) {
            ended(done);
        }
    });
}

void RetiredRenderers::ended(const CatRendering* renderer)
{
    std::erase_if(working_, [renderer](const std::unique_ptr<CatRendering>& kept) { return kept.get() == renderer; });
}

} // namespace nemi
