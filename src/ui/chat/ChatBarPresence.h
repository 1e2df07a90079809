#pragma once

#include <QPointer>
#include <QPointF>
#include <QTransform>

#include <functional>
#include <memory>

class QWidget;

namespace nemi {

class DesignContext;
class MotionValue;
class TransitionEffect;

// How the whole chat bar comes and goes with `ChatBarState::isPresented`:
// it springs up from nine tenths of its size about the bar's bottom edge as
// it fades in, and back as it goes. Without a compositor it only scales
// (nothing can be see-through), and under reduced motion, taken as the
// motion starts, it only fades. It draws the surface through a
// `TransitionEffect` while it moves and directly at rest. Main thread only.
class ChatBarPresence {
public:
    // moved: each step of the motion, which the layout follows.
    ChatBarPresence(const DesignContext& design, QWidget& surface, std::function<void()> moved);
    ~ChatBarPresence();
    ChatBarPresence(const ChatBarPresence&) = delete;
    ChatBarPresence& operator=(const ChatBarPresence&) = delete;

    // Comes or goes; a surface not on screen is there at once as it shows.
    void setPresented(bool presented);
    bool isPresented() const { return presented_; }
    void setCompositing(bool compositing);

    // From 0 (withdrawn) to 1 (presented); the spring passes 1 on the way.
    double value() const;
    bool isMoving() const;
    // What the surface is drawn through while it comes or goes; null at rest.
    const TransitionEffect* effect() const;

    // The scale about `anchor` (the bar's bottom centre) it draws with now.
    QTransform transform(QPointF anchor) const;
    // Draws the surface as it stands now, scaled about `anchor`.
    void apply(QPointF anchor);

private:
    QWidget& surface_;
    const DesignContext& design_;
    std::unique_ptr<MotionValue> value_;
    QPointer<TransitionEffect> effect_;
    bool compositing_ = true;
    bool presented_ = false;
    // Whether it scales as it comes and goes (not under reduced motion).
    bool scales_ = true;
};

} // namespace nemi
