#pragma once

#include "ui/design/MotionTimeline.h"

#include <QWidget>

namespace nemi {

class DesignContext;
class TransitionEffect;

// A part of the card that shows only at times (the details, the click
// notice), with the room above it that comes and goes with it. When it comes
// its room opens and it fades in; when it goes it fades out as its room
// closes. Under reduced motion nothing moves: the room opens at once and the
// part fades in, or fades out and then the room closes at once. The card
// refits itself whenever the room changes.
class RevealBox final : public QWidget {
    Q_OBJECT

public:
    RevealBox(const DesignContext& design, QWidget* content, int gap, QWidget* parent = nullptr);

    QWidget& content() const { return *content_; }
    bool isShown() const { return shown_; }
    // How far in it is, from 0 (gone) to 1 (all there).
    double presence() const { return presence_; }
    bool isMoving() const { return motion_.isRunning(); }

    // Comes or goes on the card's change motion, or at once.
    void setShown(bool shown, bool animated);
    // Measures the content again after it changed (its text, its height).
    void contentChanged();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The room it takes or how much of it shows changed.
    void presenceChanged(double presence);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight(int width) const;
    double roomShare() const;
    void setPresence(double presence);
    void place();

    const DesignContext& design_;
    QWidget* content_;
    int gap_;
    bool shown_ = false;
    bool reduced_ = false;
    double presence_ = 0;
    TransitionEffect* effect_ = nullptr;
    MotionTimeline motion_;
};

} // namespace nemi
