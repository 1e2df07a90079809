#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace nemi {

// Lets go of a window's backing store once the window has painted nothing
// for a while. An overlay window covers its whole screen, so its store takes
// four bytes a pixel of it (8 MB at 1920x1080) to hold what is mostly
// transparent, while the cat itself is drawn in windows of its own and the
// overlay paints only now and then (dust, batted icons, the placeholder).
// The toolkit makes the store again, at the window's size, for the next
// paint, which then covers the whole window, so nothing shown is lost; an
// exposure of the window meanwhile (a window of its own above it moved, or
// one over it went) paints it whole too.
class IdleBackingStore final : public QObject {
public:
    // Long enough that a window painting every few seconds keeps its store.
    static constexpr std::chrono::milliseconds defaultIdle{5000};

    // Watches the window's repaints, which every widget in it asks for
    // through the window, and its native window's exposes.
    explicit IdleBackingStore(QWidget& window, std::chrono::milliseconds idle = defaultIdle);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isReleased() const;
    void release();

    QWidget& m_window;
    QTimer m_idle;
};

} // namespace nemi
