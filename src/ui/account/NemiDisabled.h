#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiText;

// A control that can be held disabled with a reason: while held, the
// control is disabled (on top of whatever else disables it), a screen
// reader hears the reason as its hint, and the reason stands centred in a
// caption line 4 points under what the control draws. Otherwise the
// control stands alone. The control's room around its drawing is kept at
// the sides and the top, so columns line it up by what it draws.
class NemiDisabled final : public QWidget {
    Q_OBJECT

public:
    using Room = std::function<QMargins()>;

    // Takes the control in; room is the room it keeps around its drawing.
    NemiDisabled(const DesignContext& design, QWidget* control, Room room, QWidget* parent = nullptr);

    void setHeld(bool held, const QString& reason);
    bool isHeld() const { return held_; }
    const NemiText& reasonLine() const { return *reason_; }
    QWidget& control() const { return *control_; }

    // The control's room, less below it while the reason line stands there.
    QMargins room() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int reasonTop() const;
    void layOut();

    QWidget* gate_;
    QWidget* control_;
    Room controlRoom_;
    NemiText* reason_;
    bool held_ = false;
};

} // namespace nemi
