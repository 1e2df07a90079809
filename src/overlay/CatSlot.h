#pragma once

#include "core/pet/MotionCapabilities.h"
#include "core/pet/PackTuning.h"
#include "overlay/CatRendererFactory.h"
#include "overlay/RetiredRenderers.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class CatRendering;
class ClipLibrary;

// The overlay's one installed cat: its renderer (a placeholder box while no
// clips can be drawn) with what its pack tells the engine and the paw
// strikes. The manager installs, falls back and releases; the controllers
// only read it. Installations are counted, so that a failure a replaced
// renderer reports late changes nothing. Main thread only.
class CatSlot final : public QObject {
public:
    // make: absent, or giving nothing, installs the placeholder.
    // failedLater: the installed renderer could not decode its first clip
    // after all; told on the main thread, never for a renderer replaced or
    // fallen back meanwhile.
    explicit CatSlot(CatRendererFactory make = {}, std::function<void(const QString& why)> failedLater = {});
    CatSlot(const CatSlot&) = delete;
    CatSlot& operator=(const CatSlot&) = delete;
    ~CatSlot() override;

    // Makes the active cat's renderer at a stand height (points) and backing
    // scale; without one, the placeholder at its physics scale.
    void install(double standHeight, double backingScale, double placeholderScale);
    // Takes a renderer made for the active cat.
    void take(CatInstallation installation);
    // The placeholder box at a physics scale, for the reason given.
    void fallBack(double placeholderScale, const QString& why);
    // Detaches the renderer from its view and deletes it, once a clip it is
    // decoding is done: as the overlay goes, nothing may outlive it.
    void release();
    // Detaches the renderer from its view and lets it go without waiting on
    // a clip it is decoding (its movie reader may take seconds): a cat
    // replaced while the program runs. It is kept until that decode is
    // over, and ended with this slot at the latest.
    void retire();

    // Null only before the first installation and after a release or retirement.
    CatRendering* renderer() const { return renderer_.get(); }
    bool isPlaceholder() const { return isPlaceholder_; }
    // The placeholder stands in because the cat's first clip could not be
    // decoded, not for want of a pack: once clips decode again, the cat may.
    bool standsInForUndecoded() const { return undecoded_; }
    // The installed pack's clips and numbers; absent with the placeholder.
    const ClipLibrary* library() const { return library_.get(); }
    const std::optional<PackTuning>& tuning() const { return tuning_; }
    // What the installed cat can do, given whether it may hop around.
    MotionCapabilities capabilities(bool hopsAround) const;
    // The backing scale of the last installation.
    double backingScale() const { return backingScale_; }
    std::uint64_t generation() const { return generation_; }
    // The renderers let go that still decode a clip.
    const RetiredRenderers& retired() const { return retired_; }

private:
    CatRendererFactory make_;
    std::function<void(const QString&)> failedLater_;
    RetiredRenderers retired_;
    std::unique_ptr<CatRendering> renderer_;
    bool isPlaceholder_ = false;
    bool undecoded_ = false;
    std::shared_ptr<const ClipLibrary> library_;
    std::optional<PackTuning> tuning_;
    std::function<MotionCapabilities(bool hopsAround)> capabilities_;
    double backingScale_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace nemi
