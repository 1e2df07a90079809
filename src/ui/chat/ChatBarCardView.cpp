#include "ui/chat/ChatBarCardView.h"

#include "core/chat/ChatBarTranscript.h"
#include "core/design/NemiMotion.h"
#include "ui/chat/ChatBarCardFrame.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/ChatBarState.h"
#include "ui/design/DesignContext.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/MotionValue.h"

#include <QWidget>

#include <chrono>
#include <cmath>
#include <utility>

namespace nemi {

namespace {

constexpr std::chrono::milliseconds cardCopiedFor{1600};

} // namespace

ChatBarCardView::ChatBarCardView(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions,
    QWidget& surface, std::function<void()> dragStart, std::function<void()> moved)
    : design_(design)
    , state_(state)
    , actions_(actions)
    , surface_(surface)
    , dragStart_(std::move(dragStart))
    , height_(std::make_unique<MotionValue>(design, 0.0, std::move(moved)))
{
}

ChatBarCardView::~ChatBarCardView()
{
    for (const Timers::Token token : copyResets_) {
        design_.timers().cancel(token);
    }
}

void ChatBarCardView::show(const std::vector<ChatBarRow>& rows, const std::vector<ChatToolChip>& chips,
    ChatBarActivity activity, bool animated)
{
    if (rows.empty() && chips.empty()) {
        if (animated) {
            // The card goes as a whole, its parts on it.
            EntranceMotion::retire(design_, frame_, NemiMotion::settle);
        } else {
            delete frame_;
        }
        frame_ = nullptr;
        reply_.reset();
        height_->setAt(0);
        return;
    }
    const bool arriving = !frame_;
    if (arriving) {
        frame_ = new ChatBarCardFrame(design_, dragStart_, [this] { copyReply(); }, &surface_);
        frame_->lower();
        frame_->show();
    }
    // A card that comes brings its rows and chips with it; those that come
    // to a shown card come one by one.
    frame_->setRows(rows, activity, state_.maxCardHeight(), animated && !arriving);
    frame_->setChips(chips, animated && !arriving);
    reply_ = isBusy(activity) ? std::nullopt : ChatBarCard::lastReply(rows);
    frame_->setCopy(reply_ ? std::optional(state_.copied()) : std::nullopt);
    if (arriving) {
        height_->setAt(frame_->restingHeight(chatBarWidth));
        if (animated) {
            EntranceMotion::bringIn(design_, *frame_, NemiMotion::settle);
        }
    }
}

std::optional<QRect> ChatBarCardView::layOut(int left, int width, int bottom, bool moves)
{
    rect_.reset();
    if (!frame_) {
        return rect_;
    }
    const int resting = frame_->restingHeight(width);
    if (moves) {
        height_->moveTo(resting, NemiMotion::settle);
    } else {
        height_->setAt(resting);
    }
    const int shown = static_cast<int>(std::lround(height_->value()));
    rect_ = QRect(left, bottom - shown, width, shown);
    frame_->place(*rect_, resting);
    return rect_;
}

int ChatBarCardView::restingHeight() const
{
    return frame_ ? static_cast<int>(std::lround(height_->target())) : 0;
}

bool ChatBarCardView::isMoving() const
{
    return height_->isMoving();
}

QRegion ChatBarCardView::region() const
{
    return rect_ ? ChatBarCardFrame::shape(*rect_) : QRegion();
}

void ChatBarCardView::copyReply()
{
    if (!reply_) {
        return;
    }
    if (actions_.copy) {
        actions_.copy(*reply_);
    }
    state_.setCopied(true);
    copyResets_.push_back(design_.timers().schedule(cardCopiedFor, [this] {
        copyResets_.erase(copyResets_.begin());
        state_.setCopied(false);
    }));
}

} // namespace nemi
