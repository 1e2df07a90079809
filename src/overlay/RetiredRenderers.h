#pragma once

#include "overlay/CatRendering.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace nemi {

// Renderers let go while the program runs: a cat replaced or fallen back on
// the desktop, a window's live cat unloaded. Each is detached at once and
// kept here until the clip it is decoding is done (its decodes not begun
// are dropped), so that letting a cat go never waits on a slow or hung movie
// reader. Those still at work when this goes are ended with it, each waiting
// for its decode under way: nothing of a cat outlives its owner, and at the
// program's end the movie readers are closed first, so none waits long.
// GUI thread.
class RetiredRenderers {
public:
    RetiredRenderers() = default;
    ~RetiredRenderers();
    RetiredRenderers(const RetiredRenderers&) = delete;
    RetiredRenderers& operator=(const RetiredRenderers&) = delete;

    void retire(std::unique_ptr<CatRendering> renderer);
    // Those still at work.
    std::size_t working() const { return working_.size(); }

private:
    void ended(const CatRendering* renderer);

    std::vector<std::unique_ptr<CatRendering>> working_;
    // Tells a renderer's late news that this has gone.
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace nemi
