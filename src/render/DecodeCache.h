#pragma once

#include "cats/decoding/DecodedClip.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace nemi {

// The decoded clips a renderer holds, by clip name, with a bound on the
// bytes their pictures hold: the playing clip's whole, the others packed
// (FramePictures). What is bounded is what is held, not every frame whole, so
// a cat's clips kept at hand, a fraction of the bound packed, are never let
// go only to be decoded again. Eviction walks the clips in name order, which
// favours no clip by recency or size.
class DecodeCache {
public:
    // 420 MiB of pictures.
    static constexpr std::int64_t defaultLimit = 440'401'920;
    // The desktop cat's bound, 64 MiB: it runs all day. The built-in cat's
    // whole pack, packed, takes a few MiB of it; a pack of larger or longer
    // clips is let go of down to this, keeping those it must.
    static constexpr std::int64_t desktopLimit = 64LL * 1024 * 1024;
    // What the desktop cat's pictures take at most, all told, 320 MiB: its
    // clips at hand within this bound, and the clip it plays, unpacked as it
    // plays, and the one it decodes, each whole within a clip's bytes
    // (DecodeLimits), which the clip check holds every clip it needs to.
    static constexpr std::int64_t desktopCatBudget = desktopLimit + 2 * DecodeLimits{}.maxDecodedBytes;

    std::int64_t limit = defaultLimit;

    std::shared_ptr<const DecodedClip> find(const QString& name) const;
    bool contains(const QString& name) const { return m_clips.contains(name); }
    // Replaces an older decode of the same name.
    void insert(const QString& name, std::shared_ptr<const DecodedClip> clip);
    void clear() { m_clips.clear(); }
    std::size_t size() const { return m_clips.size(); }

    // The bytes the clips' pictures hold now (FramePictures::heldBytes),
    // which the limit bounds.
    std::int64_t heldBytes() const;
    // The most the clips held within the limit or after an eviction: an
    // insert beyond the limit is followed by an eviction at once, so this is
    // the most the cache held between two frames.
    std::int64_t peak() const { return m_peak; }
    // Every clip but `shown` lets go of the pictures it unpacked: the clip
    // that plays is drawn from whole pictures, the others wait packed.
    void repackAllBut(const QString& shown) const;
    // Removes clips that are not kept until what is held is within the
    // limit; kept clips stay even when they alone exceed it.
    void evict(const std::function<bool(const QString& name)>& kept);

private:
    std::map<QString, std::shared_ptr<const DecodedClip>> m_clips;
    std::int64_t m_peak = 0;
};

} // namespace nemi
