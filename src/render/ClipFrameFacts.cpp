#include "render/ClipFrameFacts.h"

#include "render/PackNumbers.h"
#include "render/PoseFootprint.h"

#include <algorithm>

namespace nemi {

ClipFrameFacts::ClipFrameFacts(const ClipLibrary& library, const std::shared_ptr<const DecodedClip>& clip)
    : m_library(&library)
    , m_owner(clip)
    , m_clip(clip.get())
{
    if (!m_clip) {
        return;
    }
    m_entry = library.override(m_clip->clip);
    m_carry = library.carry(m_clip->clip);
    const auto n = static_cast<std::int64_t>(m_clip->frames.size());
    m_offsets.reserve(static_cast<std::size_t>(n));
    for (std::int64_t f = 0; f < n; ++f) {
        m_offsets.push_back(PackNumbers::safeOffset(library.offset(m_clip->clip, f, n)));
    }
    m_footprints.resize(m_clip->footprints.size());
}

Vec2 ClipFrameFacts::offset(int frame) const
{
    if (frame >= 0 && static_cast<std::size_t>(frame) < m_offsets.size()) {
        return m_offsets[static_cast<std::size_t>(frame)];
    }
    if (!m_clip) {
        return {};
    }
    return PackNumbers::safeOffset(
        m_library->offset(m_clip->clip, frame, static_cast<std::int64_t>(m_clip->frames.size())));
}

std::optional<QRectF> ClipFrameFacts::footprint(int frame) const
{
    if (m_footprints.empty()) {
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 0, static_cast<std::int64_t>(m_footprints.size()) - 1));
    auto& known = m_footprints[at];
    if (!known) {
        known = PoseFootprint::of(*m_clip, static_cast<int>(at), m_entry);
    }
    return *known;
}

} // namespace nemi
