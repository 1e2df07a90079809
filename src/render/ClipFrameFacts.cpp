#include "render/ClipFrameFacts.h"

#include "render/PackNumbers.h"

namespace nemi {

ClipFrameFacts::ClipFrameFacts(
    const ClipLibrary& library, const PackNumbers& numbers, const std::shared_ptr<const DecodedClip>& clip)
    : m_library(&library)
    , m_owner(clip)
    , m_clip(clip.get())
{
    if (!m_clip) {
        return;
    }
    m_entry = library.override(m_clip->clip);
    m_carry = library.carry(m_clip->clip);
    m_speed = numbers.speedOf(m_clip->clip);
    m_sides = Mirroring::Sides::of(m_clip->clip, m_entry, library.manifest());
    const auto n = static_cast<std::int64_t>(m_clip->frames.size());
    m_offsets.reserve(static_cast<std::size_t>(n));
    for (std::int64_t f = 0; f < n; ++f) {
        m_offsets.push_back(PackNumbers::safeOffset(library.offset(m_clip->clip, f, n)));
    }
    m_footprints.emplace(*m_clip, m_entry);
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
    return m_footprints ? m_footprints->at(frame) : std::nullopt;
}

} // namespace nemi
