#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;

// The backdrop a window lays behind its content: a soft vertical gradient
// and, when asked, four large translucent colour blobs that drift slowly
// while the window is active (never under reduced motion); with reduced
// transparency, one plain colour. It takes no clicks and is not spoken.
class NemiBackground final : public QWidget {
    Q_OBJECT

public:
    // The wall clock the drift follows, so every window shows the blobs in
    // the same place at the same moment.
    using WallClock = std::function<QDateTime()>;

    NemiBackground(const DesignContext& design, bool blobs, QWidget* parent = nullptr,
        WallClock clock = &QDateTime::currentDateTimeUtc);

    // Lays the backdrop under everything else in the view, at its size.
    static NemiBackground* behind(const DesignContext& design, QWidget& view, bool blobs);

    bool drawsBlobs() const { return blobs_; }
    // Seconds since the drift's reference date to draw the blobs at; none
    // while they rest.
    std::optional<double> time() const;
    // Whether the blobs are redrawn as they drift.
    bool isDrifting() const { return ticks_.isActive(); }

    // Draws the backdrop into a rectangle; the time as for time().
    static void paint(QPainter& painter, const QRectF& rect, const DesignContext& design, bool blobs,
        std::optional<double> time);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shouldDrift() const;
    void sync();

    const DesignContext& design_;
    bool blobs_;
    WallClock clock_;
    QTimer ticks_;
};

} // namespace nemi
