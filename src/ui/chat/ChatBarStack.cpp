#include "ui/chat/ChatBarStack.h"

#include "platform/AccessibilitySettings.h"
#include "ui/chat/ChatBarCardView.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/ChatBarInputBar.h"
#include "ui/chat/ChatBarNoticeSlot.h"
#include "ui/chat/ChatBarPresence.h"
#include "ui/design/DesignContext.h"

#include <QPointF>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <utility>

namespace nemi {

ChatBarStack::ChatBarStack(const DesignContext& design, Parts parts, std::function<void(int)> heightChanged,
    std::function<void()> shapeChanged)
    : design_(design)
    , p_(parts)
    , heightChanged_(std::move(heightChanged))
    , shapeChanged_(std::move(shapeChanged))
{
}

ChatBarStack::~ChatBarStack()
{
    if (scheduled_) {
        design_.timers().cancel(*scheduled_);
    }
}

void ChatBarStack::layOutThisFrame()
{
    // A pass under way reads the values that asked.
    if (scheduled_ || layingOut_) {
        return;
    }
    scheduled_ = design_.timers().schedule(std::chrono::milliseconds(0), [this] {
        scheduled_.reset();
        layOut();
    });
}

void ChatBarStack::layOut()
{
    if (layingOut_) {
        again_ = true;
        return;
    }
    if (scheduled_) {
        design_.timers().cancel(*std::exchange(scheduled_, std::nullopt));
    }
    layingOut_ = true;
    const auto done = qScopeGuard([this] { layingOut_ = false; });
    do {
        again_ = false;
        stackParts();
    } while (again_);
}

void ChatBarStack::stackParts()
{
    QWidget& surface = p_.surface;
    const bool moves = p_.presence.isPresented() && surface.isVisible() && !design_.accessibility().reducesMotion();
    const QRect bar = p_.bar.layOut(chatBarMargin, chatBarWidth, surface.height() - chatBarMargin, moves);
    // Where the top would be at rest, and where it is drawn now.
    int restingTop = bar.bottom() + 1 - p_.bar.restingHeight();
    int top = bar.top();
    if (const std::optional<QRect> card = p_.card.layOut(chatBarMargin, chatBarWidth, top - chatBarSpacing, moves)) {
        top = card->top();
        restingTop -= chatBarSpacing + p_.card.restingHeight();
    }
    if (const int notice = p_.notice.layOut(chatBarMargin, chatBarWidth, top - chatBarSpacing); notice > 0) {
        top -= chatBarSpacing + notice;
        restingTop -= chatBarSpacing + notice;
    }
    const int resting = bar.bottom() + 1 - restingTop;
    const int shown = bar.bottom() + 1 - top;
    const bool moving = p_.card.isMoving() || p_.bar.isSettling();
    const int content = moving ? std::max({resting, shown, contentHeight_}) : resting;
    if (content != contentHeight_) {
        contentHeight_ = content;
        heightChanged_(content);
    }
    const QPointF anchor(bar.left() + bar.width() / 2.0, static_cast<double>(bar.bottom() + 1));
    p_.presence.apply(anchor);
    const Frames frames{bar, p_.card.rect(), p_.notice.rect(), p_.presence.transform(anchor)};
    if (frames == frames_) {
        return;
    }
    frames_ = frames;
    surface.update();
    const QRegion parts = p_.bar.region() + p_.card.region() + p_.notice.region();
    QRegion drawn = frames.scale.isIdentity() ? parts : frames.scale.map(parts);
    if (drawn != drawn_) {
        drawn_ = std::move(drawn);
        shapeChanged_();
    }
}

} // namespace nemi
