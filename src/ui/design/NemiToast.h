#pragma once

#include "core/design/NemiToastMessage.h"

#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiPillButton;
class NemiText;

// One toast: a pill on the design's surface with an icon, the text and, when
// the message has an action title, a button. A screen reader hears it as an
// alert the moment it shows. The widget keeps room around the pill for its
// shadow; pillRect() is the pill.
class NemiToast final : public QWidget {
    Q_OBJECT

public:
    NemiToast(const DesignContext& design, NemiToastMessage message, QWidget* parent = nullptr);

    const NemiToastMessage& message() const { return message_; }

    // Run by the action button.
    void setOnAction(std::function<void()> action) { onAction_ = std::move(action); }
    // Told true when the pointer comes over the toast or its button takes
    // keyboard focus, false when both have ended.
    void setOnHold(std::function<void(bool)> onHold) { onHold_ = std::move(onHold); }

    // The room around the pill on every side (at least the shadow's reach).
    void setOuterMargin(int margin);
    // The widest the pill may be; longer texts wrap.
    void setMaximumPillWidth(int width);

    QRectF pillRect() const;
    NemiPillButton* actionButton() const { return button_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSizeF pillSizeFor(double maxWidth) const;
    void fit();
    void layOut();
    void setHovering(bool hovering);
    void setActionFocused(bool focused);
    void holdChanged(bool before);

    const DesignContext& design_;
    NemiToastMessage message_;
    NemiText* text_;
    NemiPillButton* button_ = nullptr;
    std::function<void()> onAction_;
    std::function<void(bool)> onHold_;
    int margin_;
    int maxPillWidth_ = QWIDGETSIZE_MAX;
    bool hovering_ = false;
    bool actionFocused_ = false;
    bool announced_ = false;
};

} // namespace nemi
