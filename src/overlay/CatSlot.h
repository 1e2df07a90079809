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
// strikes. The manager installs, replaces, falls back and releases; the
// controllers only read it. A cat drawn anew (another cat, size or scale)
// waits off the desktop while its first clip decodes, the cat shown staying
// until the new one's picture is whole, so the desktop is never without a
// cat meanwhile; a new renderer that fails leaves the cat shown there.
// Renderers are counted, so that a failure a replaced renderer reports late
// changes nothing. Main thread only.
class CatSlot final : public QObject {
public:
    // Told once of a replacement: nothing when the new renderer took the
    // desktop, or why it did not when it failed and the cat shown before
    // stays. Not told when a later replacement takes its place first.
    using Replaced = std::function<void(const std::optional<QString>& stayed)>;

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
    // Makes the active cat's renderer anew and keeps it waiting until its
    // picture is whole (takeWaiting puts it on the desktop), the renderer
    // shown staying meanwhile; one that waits already is let go. When no
    // cat is shown, or the new one is whole at once, it is installed at
    // once: whether it was. One that cannot be made, or fails its first
    // clip, while a cat is shown leaves that cat; while none is (the
    // placeholder, a renderer still blank) it falls back as install does.
    bool replace(double standHeight, double backingScale, double placeholderScale, Replaced replaced = {});
    // A renderer waits to replace the one shown, and its picture is whole.
    bool waitingIsReady() const;
    // Puts the waiting renderer on the desktop and retires the one shown.
    void takeWaiting();
    // The placeholder box at a physics scale, for the reason given.
    void fallBack(double placeholderScale, const QString& why);
    // Detaches the renderer (and one waiting) from its view and deletes it,
    // once a clip it is decoding is done: as the overlay goes, nothing may
    // outlive it.
    void release();
    // Detaches the renderer from its view and lets it go without waiting on
    // a clip it is decoding (its movie reader may take seconds): a cat
    // replaced while the program runs. It is kept until that decode is
    // over, and ended with this slot at the latest. One waiting goes too.
    void retire();

    // Whether a renderer waits to replace the one shown.
    bool replacing() const { return waiting_.has_value(); }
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
    // The backing scale of the last installation or replacement asked for.
    double backingScale() const { return backingScale_; }
    // Counts the renderers made and the fall-backs.
    std::uint64_t generation() const { return generation_; }
    // The renderers let go that still decode a clip.
    const RetiredRenderers& retired() const { return retired_; }

private:
    // A renderer made anew, off the desktop until its picture is whole.
    struct Waiting {
        CatInstallation made;
        std::uint64_t generation = 0;
        Replaced replaced;
    };

    // Makes a renderer of the next generation, whose late failure comes to
    // failedLater.
    Result<CatInstallation> make(double standHeight, double backingScale);
    void failed(std::uint64_t generation, const QString& why);
    // A cat is on the desktop: a renderer of clips with a picture to show.
    bool showsACat() const;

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
    // The last renderer made or fallen back to, and the one shown.
    std::uint64_t generation_ = 0;
    std::uint64_t shownGeneration_ = 0;
    std::optional<Waiting> waiting_;
};

} // namespace nemi
