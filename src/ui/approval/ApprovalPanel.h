#pragma once

#include "core/agent/ApprovalHold.h"
#include "platform/Timers.h"
#include "ui/approval/ApprovalWindow.h"
#include "ui/design/MotionTimeline.h"
#include "ui/design/NemiKeyPanel.h"

#include <QPointer>

class QScreen;

#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class ApprovalCardView;
class ApprovalPaper;
class Compositor;
class DesignContext;
class WindowShaper;
class X11ConfigureWatch;
class X11CoverWatch;

// The floating panel of one approval card: above other windows, never
// activated when it appears, and taking the keyboard once clicked or asked.
// Esc reaching it denies; its background drags it. It stays on screen
// whichever workspace the user turns to. Without a compositor its clear room
// would show black, so it takes the card's opaque look and is cut to the
// card's paper. It grows and shrinks with the card, its top edge in place.
// It owns the card's hold on Approve (ApprovalHold), started as it shows
// and again whenever Approve moves on the screen: the panel moving (rising
// into place, dragged), Approve moving or changing size in the card (a
// notice or the details opening above it), and whenever the X server tells
// the panel in its own configure events that anyone else moved, resized or
// restacked its window (a window manager, another program moving the card
// under a resting pointer, the card raised back above a window that covered
// it). Another program's window over Approve holds it too: the hold starts
// again when one that lay over it goes (taken away as the pointer reaches
// Approve, a notification timing out under the pointer), and Approve takes
// nothing while one lies there at the moment of the answer, even one that
// passes clicks through (X11CoverWatch).
class ApprovalPanel final : public NemiKeyPanel {
    Q_OBJECT

public:
    // onCancel: what Esc reaching it does; none leaves Esc to the card.
    ApprovalPanel(const DesignContext& design, WindowShaper& shaper, bool compositing,
        std::unique_ptr<ApprovalPaper> paper, std::function<void()> onCancel);
    ~ApprovalPanel() override;

    ApprovalPaper& paper() const { return *paper_; }
    // The card of a tool call's panel, which is made with one.
    ApprovalCardView& card() const;
    bool isCutToPaper() const { return cut_; }

    // Puts the panel on the screen under the pointer and fades it in as it
    // rises into place (on the design's timers); pointer in global pixels.
    void present(QPoint pointer);
    // The same on the given screen.
    void present(QScreen* screen);
    // Where it starts and ends, in global pixels.
    QPoint start() const { return start_; }
    QRect target() const { return target_; }

    // Waits, then fades out and closes; a later call starts over. Either
    // gives the keyboard back to our window that had it before the card was
    // clicked.
    void fadeOut();
    void closeNow();
    // Coming in or going out.
    bool isMoving() const { return motion_.isRunning() || hold_.has_value(); }
    // Whether Approve takes no answer yet, on the design's clock: it has not
    // stood a moment in view, or another program's window lies over it.
    bool holdsApproval() const;
    // Raises the panel and gives it the keyboard, as the person asked for
    // it (the menu's Review request): a change of stacking of the person's
    // own, which starts no hold.
    void takeKeyboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Approve and the widgets around it moving or changing size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit(int height);
    void cut();
    // Moves the panel; Approve moves with it.
    void place(QPoint at);
    // Approve came to a new place on the screen: its hold starts again.
    void approveMoved();
    // Where Approve stands in the panel's window, in its pixels.
    QRect approveArea() const;
    // The panel was moved or shown by its own doing: Approve moved with it,
    // and what the server reports of that is not another's.
    void changedItself();

    const DesignContext& design_;
    WindowShaper& shaper_;
    ApprovalPaper* paper_;
    std::function<void()> onCancel_;
    bool cut_;
    QPoint start_;
    QRect target_;
    std::optional<QPoint> grab_;
    std::optional<Timers::Token> hold_;
    MotionTimeline motion_;
    ApprovalHold approveHold_;
    // Where Approve stands in the panel, last seen.
    QRect approveAt_;
    // The server's word that another moved, resized or restacked the
    // panel's window.
    std::unique_ptr<X11ConfigureWatch> configureWatch_;
    // Other programs' windows over Approve; none off X11.
    std::unique_ptr<X11CoverWatch> coverWatch_;
};

// The controller's window over a panel: the panel goes when this does,
// unless it is fading out, when it closes itself after the fade.
class ApprovalPanelWindow final : public ApprovalWindow {
public:
    explicit ApprovalPanelWindow(ApprovalPanel* panel);
    ~ApprovalPanelWindow() override;

    ApprovalPanel* panel() const { return panel_; }

    bool isKey() const override;
    bool holdsApproval() const override;
    void makeKey() override;
    void close() override;
    void closeImmediately() override;

    // What the controller is given to put a card on screen: a panel cut to
    // its paper while no compositor runs, at the pointer.
    static std::function<std::unique_ptr<ApprovalWindow>(std::unique_ptr<ApprovalCardView>, std::function<void()>)>
    maker(const DesignContext& design, WindowShaper& shaper, const Compositor* compositor);

private:
    QPointer<ApprovalPanel> panel_;
    bool fading_ = false;
};

} // namespace nemi
