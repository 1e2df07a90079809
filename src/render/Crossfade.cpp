#include "render/Crossfade.h"

#include "render/CatLayerStack.h"

#include <algorithm>

namespace nemi {

void Crossfade::begin(double seconds, CatLayerStack& stack, bool shownMirrored)
{
    if (!(seconds > 0) || !stack.front.hasContents() || !m_lastFront) {
        return;
    }
    stack.fade.contents = stack.front.contents;
    stack.fade.shape = stack.front.shape;
    m_source = m_lastFront;
    m_mirrored = shownMirrored;
    m_duration = seconds;
    m_remaining = seconds;
}

void Crossfade::step(double dt)
{
    if (m_remaining > 0) {
        m_remaining = std::max(m_remaining - dt, 0.0);
    }
}

std::optional<Crossfade::Outgoing> Crossfade::outgoing() const
{
    if (m_remaining <= 0 || !m_source) {
        return std::nullopt;
    }
    const auto t = static_cast<float>(m_remaining / std::max(m_duration, 0.001));
    return Outgoing{*m_source, m_mirrored, t * t * (3 - 2 * t)};
}

void Crossfade::clear(CatLayer& fade)
{
    if (m_source || !fade.contents.isNull() || !fade.shape.isEmpty() || fade.opacity != 0) {
        fade.opacity = 0;
        fade.contents = QImage();
        fade.shape = QRegion();
        m_source.reset();
    }
}

} // namespace nemi
