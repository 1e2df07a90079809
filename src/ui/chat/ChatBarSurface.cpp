#include "ui/chat/ChatBarSurface.h"

#include "core/chat/ChatBarInput.h"
#include "core/chat/ChatBarTranscript.h"
#include "ui/chat/ChatBarCardFrame.h"
#include "ui/chat/ChatBarInputBar.h"
#include "ui/chat/ChatBarState.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"

#include <QPaintEvent>
#include <QResizeEvent>

namespace nemi {

ChatBarSurface::ChatBarSurface(const DesignContext& design, ChatBarState& state, ChatBarActions actions,
    Announcer& announcer, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , state_(state)
    , actions_(std::move(actions))
    , now_(std::move(now))
    , presence_(design, *this, [this] { stack_.layOutThisFrame(); })
    , notice_(design, state, actions_, announcer, *this)
    , card_(design, state, actions_, *this, [this] { dragStarted(); }, [this] { stack_.layOutThisFrame(); })
    , bar_(new ChatBarInputBar(design, state, actions_, snapshot_, *this, [this] { send(); },
          [this] { dragStarted(); }, [this] { stack_.layOutThisFrame(); }))
    , stack_(design, {*this, *bar_, card_, notice_, presence_},
          [this](int height) { Q_EMIT contentHeightChanged(height); }, [this] { Q_EMIT shapeChanged(); })
{
    design.repaintOnSchemeChange(*this);
    connect(&state_, &ChatBarState::changed, this, [this] {
        if (rendered_) {
            render();
        }
    });
}

ChatBarSurface::~ChatBarSurface() = default;

void ChatBarSurface::setCompositing(bool compositing)
{
    presence_.setCompositing(compositing);
    stack_.layOut();
}

bool ChatBarSurface::isMoving() const
{
    return presence_.isMoving() || card_.isMoving() || bar_->isMoving();
}

bool ChatBarSurface::animates() const
{
    return presence_.isPresented() && isVisible();
}

void ChatBarSurface::dragStarted()
{
    if (onDragStart) {
        onDragStart();
    }
}

void ChatBarSurface::setSnapshot(const ChatBarSnapshot& snapshot)
{
    if (rendered_ && snapshot == snapshot_) {
        return;
    }
    snapshot_ = snapshot;
    render();
}

void ChatBarSurface::render()
{
    const bool first = !rendered_;
    rendered_ = true;
    presence_.setPresented(state_.isPresented());
    const bool busy = isBusy(snapshot_.activity);
    const bool animated = animates();
    setAccessibleName(QStringLiteral("Ask ") + snapshot_.catName);
    notice_.show(snapshot_.notice == state_.dismissedNotice() ? std::nullopt : snapshot_.notice, animated, !first);
    const std::vector<ChatBarRow> rows = ChatBarCard::rows(snapshot_.rows, state_.expanded(), busy);
    card_.show(rows, state_.expanded() || busy ? snapshot_.chips : std::vector<ChatToolChip>(), snapshot_.activity,
        animated);
    bar_->render(busy, animated);
    if (state_.focusToken() != focusToken_) {
        focusToken_ = state_.focusToken();
        bar_->focusField();
    }
    stack_.layOut();
}

void ChatBarSurface::send()
{
    const std::optional<QString> text = ChatBarInput::sendable(state_.draft());
    if (!text || isBusy(snapshot_.activity)) {
        return;
    }
    state_.setDismissedNotice(std::nullopt);
    if (!snapshot_.signedIn) {
        // The draft stays; the sign-in notice asks for what is missing.
        state_.setAttemptedSignedOutSend(true);
        design_.haptics().fire(NemiHapticKind::failure);
        return;
    }
    design_.haptics().fire(NemiHapticKind::send);
    state_.setLastSent(*text);
    state_.setPending(ChatBarPending{*text, now_()});
    state_.setExpanded(true);
    state_.setDraft(QString());
    if (actions_.send) {
        actions_.send(*text);
    }
}

QRect ChatBarSurface::barRect() const
{
    return bar_->rect();
}

NemiPillField& ChatBarSurface::field() const
{
    return bar_->field();
}

NemiPillButton& ChatBarSurface::trailing() const
{
    return *bar_->trailing();
}

ChatBarQuietButton& ChatBarSurface::moreButton() const
{
    return bar_->moreButton();
}

ChatBarQuietButton& ChatBarSurface::closeButton() const
{
    return bar_->closeButton();
}

ChatBarGrip& ChatBarSurface::grip() const
{
    return bar_->grip();
}

QWidget* ChatBarSurface::card() const
{
    return card_.frame();
}

TranscriptView* ChatBarSurface::transcript() const
{
    return card_.frame() ? card_.frame()->transcript() : nullptr;
}

FittingScroll* ChatBarSurface::scroller() const
{
    return card_.frame() ? card_.frame()->scroller() : nullptr;
}

const std::vector<NemiChip*>& ChatBarSurface::chips() const
{
    static const std::vector<NemiChip*> none;
    return card_.frame() ? card_.frame()->chips() : none;
}

NemiPillButton* ChatBarSurface::copyButton() const
{
    return card_.frame() ? card_.frame()->copyButton() : nullptr;
}

QMenu& ChatBarSurface::moreMenu()
{
    return bar_->moreMenu();
}

void ChatBarSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel grows and shrinks at its top: what is drawn keeps to the
    // bottom edge, the parts on their way out too.
    const int grown = event->size().height() - event->oldSize().height();
    if (event->oldSize().isValid() && grown != 0) {
        for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            part->move(part->pos() + QPoint(0, grown));
        }
    }
    stack_.layOut();
}

void ChatBarSurface::paintEvent(QPaintEvent* event)
{
    // A streamed piece repaints only the text it grew, under which the card
    // shows through; the bar's glass is drawn only when its own pixels (its
    // shadow included) are asked for. The card draws its own paper.
    bar_->paint(event->region());
}

} // namespace nemi
