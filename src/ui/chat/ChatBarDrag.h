#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;

// An area that moves the whole panel when pressed and dragged, by hand while
// the button is held: the panel is outside the window manager's care, and a
// manager asked to move it (`startSystemMove`, which Qt reports as started
// whenever the manager offers it) ignores the request. `starting` runs at
// each press, before any move. The first click on a panel without the
// keyboard already drags.
class ChatBarDragArea : public QWidget {
    Q_OBJECT

public:
    ChatBarDragArea(std::function<void()> starting, bool showsHand, QWidget* parent = nullptr);

    bool showsHand() const { return showsHand_; }

    // Presses that content lying over the area (a transcript's view) leaves
    // to its background move the window too.
    void alsoFrom(QWidget& content);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each true when it took the event.
    bool pressed(const QMouseEvent& event);
    bool dragged(const QMouseEvent& event);
    bool released();

    std::function<void()> starting_;
    bool showsHand_;
    // Where the press was, from the window's corner, while moving by hand.
    std::optional<QPoint> grab_;
};

// The six-dot handle at the bar's leading end: two columns of three dots,
// an open hand over it, and dragging there moves the panel. Not spoken.
class ChatBarGrip final : public ChatBarDragArea {
    Q_OBJECT

public:
    ChatBarGrip(const DesignContext& design, std::function<void()> starting, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {20, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
};

// The bar's small round buttons (close, "more"): a 32-point circle that
// shows the sunken fill while hovered or pressed, dims while pressed, and
// draws its own focus ring 2 points outside; 32 points wide and 44 tall for
// clicks.
class ChatBarQuietButton final : public QAbstractButton {
    Q_OBJECT

public:
    ChatBarQuietButton(const DesignContext& design, const QString& symbol, const QString& label, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    bool isHovered() const { return hovering_; }
    // The circle, centred in the button.
    QRectF circleRect() const;

    // What takes clicks and what the bar makes room for: the circle's width
    // and 44 points high.
    static constexpr QSize frameSizeHint() { return {32, 44}; }
    // Beyond the frame on either side, the room its focus ring is drawn in;
    // the button is placed with it around its frame.
    static constexpr QMargins overdrawMargins() { return {4, 0, 4, 0}; }
    QSize sizeHint() const override { return frameSizeHint().grownBy(overdrawMargins()); }

protected:
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);

    const DesignContext& design_;
    QString symbol_;
    bool hovering_ = false;
};

} // namespace nemi
