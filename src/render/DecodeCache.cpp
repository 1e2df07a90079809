#include "render/DecodeCache.h"

#include <algorithm>

namespace nemi {

std::shared_ptr<const DecodedClip> DecodeCache::find(const QString& name) const
{
    const auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : it->second;
}

void DecodeCache::insert(const QString& name, std::shared_ptr<const DecodedClip> clip)
{
    m_clips[name] = std::move(clip);
    if (const std::int64_t sum = heldBytes(); sum <= limit) {
        m_peak = std::max(m_peak, sum);
    }
}

std::int64_t DecodeCache::heldBytes() const
{
    std::int64_t sum = 0;
    for (const auto& [name, clip] : m_clips) {
        sum += clip->frames.heldBytes();
    }
    return sum;
}

void DecodeCache::repackAllBut(const QString& shown) const
{
    for (const auto& [name, clip] : m_clips) {
        if (name != shown) {
            clip->frames.repack();
        }
    }
}

void DecodeCache::evict(const std::function<bool(const QString& name)>& kept)
{
    std::int64_t sum = heldBytes();
    for (auto it = m_clips.begin(); it != m_clips.end() && sum > limit;) {
        if (kept(it->first)) {
            ++it;
            continue;
        }
        sum -= it->second->frames.heldBytes();
        it = m_clips.erase(it);
    }
    m_peak = std::max(m_peak, sum);
}

} // namespace nemi
