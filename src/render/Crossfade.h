#pragma once

#include <QRectF>
#include <QStringList>

#include <optional>

namespace nemi {

class CatLayer;
class CatLayerStack;

// The cross-fade from the outgoing clip's last picture to the incoming clip:
// the outgoing picture is copied onto the stack's fade layer, above the
// front, and fades out with an eased curve. Main thread only.
class Crossfade {
public:
    // The outgoing picture while the fade runs: where it lies in the view
    // (points, y down, before mirroring), its side and its opacity.
    struct Outgoing {
        QRectF source;
        bool mirrored = false;
        float opacity = 0;
    };

    // The front picture just drawn, from `source`; the next fade starts from it.
    void noteFront(const QRectF& source) { m_lastFront = source; }
    // Fades out the front picture over `seconds` when there is one; a fade
    // of 0 cuts.
    void begin(double seconds, CatLayerStack& stack, bool shownMirrored);
    void step(double dt);
    // Ends the fade at once.
    void stop() { m_remaining = 0; }
    // The outgoing picture turns with the body.
    void turnRound() { m_mirrored = !m_mirrored; }

    bool running() const { return m_remaining > 0; }
    std::optional<Outgoing> outgoing() const;
    // Empties the fade layer once the fade has ended; later calls leave it alone.
    void clear(CatLayer& fade);

    // One sentence per broken rule; empty when the fade is whole.
    QStringList validate() const;

private:
    double m_remaining = 0;
    double m_duration = 0.18;
    std::optional<QRectF> m_source;
    bool m_mirrored = false;
    std::optional<QRectF> m_lastFront;
};

} // namespace nemi
