#pragma once

#include "cats/decoding/DecodedClip.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace nemi {

// The decoded clips a renderer holds, by clip name, with a bound on their
// pixel memory. Eviction walks the clips in name order, which favours no
// clip by recency or size.
class DecodeCache {
public:
    // 420 MiB of frames.
    static constexpr std::int64_t defaultLimit = 440'401'920;
    // The desktop cat's bound, 64 MiB: it runs all day, and the built-in
    // cat's clips kept at hand take 57 MiB of it. With 420 MiB nothing would
    // ever be let go: each pose the rest life visits would stay decoded,
    // up to the whole pack (104 MiB for the built-in cat).
    static constexpr std::int64_t desktopLimit = 64LL * 1024 * 1024;

    // The bytes of a clip's frames: 4 per pixel of its cropped picture.
    static std::int64_t memory(const DecodedClip& clip);

    std::int64_t limit = defaultLimit;

    std::shared_ptr<const DecodedClip> find(const QString& name) const;
    bool contains(const QString& name) const { return m_clips.contains(name); }
    // Replaces an older decode of the same name.
    void insert(const QString& name, std::shared_ptr<const DecodedClip> clip);
    void clear() { m_clips.clear(); }
    std::size_t size() const { return m_clips.size(); }

    std::int64_t total() const;
    // The most the clips took within the limit or after an eviction: an
    // insert beyond the limit is followed by an eviction at once, so this is
    // the most the cache held between two frames.
    std::int64_t peak() const { return m_peak; }
    // The bytes the clips' pictures hold now (FramePictures::heldBytes): the
    // playing clip's whole, the others packed. Not what the limit counts.
    std::int64_t heldBytes() const;
    // Every clip but `shown` lets go of the pictures it unpacked: the clip
    // that plays is drawn from whole pictures, the others wait packed.
    void repackAllBut(const QString& shown) const;
    // Removes clips that are not kept until the total is within the limit;
    // kept clips stay even when they alone exceed it.
    void evict(const std::function<bool(const QString& name)>& kept);

private:
    std::map<QString, std::shared_ptr<const DecodedClip>> m_clips;
    std::int64_t m_peak = 0;
};

} // namespace nemi
