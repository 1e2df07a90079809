#include "ui/chat/ChatBarNoticeSlot.h"

#include "core/design/NemiMotion.h"
#include "core/design/NemiShapes.h"
#include "platform/Announcer.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/NoticePill.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/ShapePaths.h"

#include <QWidget>

namespace nemi {

ChatBarNoticeSlot::ChatBarNoticeSlot(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions,
    Announcer& announcer, QWidget& surface)
    : design_(design)
    , state_(state)
    , actions_(actions)
    , announcer_(announcer)
    , surface_(surface)
{
}

void ChatBarNoticeSlot::show(const std::optional<ChatBarNotice>& notice, bool animated, bool announced)
{
    if (announced && notice != last_ && notice) {
        announcer_.announce(NoticePill::message(*notice));
    }
    last_ = notice;
    if (pill_ && notice && pill_->notice() == *notice) {
        return;
    }
    if (animated) {
        EntranceMotion::retire(design_, pill_, NemiMotion::pop);
    } else {
        delete pill_;
    }
    pill_ = nullptr;
    if (!notice) {
        return;
    }
    const ChatBarNotice shown = *notice;
    pill_ = new NoticePill(design_, shown,
        [this, shown] {
            state_.setDismissedNotice(std::nullopt);
            if (actions_.retry && shown.retry) {
                actions_.retry(*shown.retry);
            }
        },
        [this, shown] { state_.setDismissedNotice(shown); }, &surface_);
    pill_->show();
    if (animated) {
        EntranceMotion::bringIn(design_, *pill_, NemiMotion::pop);
    }
}

int ChatBarNoticeSlot::layOut(int left, int width, int bottom)
{
    if (!pill_) {
        return 0;
    }
    const QMargins room = pill_->room();
    const int roomy = width + room.left() + room.right();
    const int height = pill_->heightForWidth(roomy);
    const int pillHeight = height - room.top() - room.bottom();
    pill_->setGeometry(left - room.left(), bottom - pillHeight - room.top(), roomy, height);
    return pillHeight;
}

std::optional<QRect> ChatBarNoticeSlot::rect() const
{
    if (!pill_) {
        return std::nullopt;
    }
    return pill_->geometry().marginsRemoved(pill_->room());
}

QRegion ChatBarNoticeSlot::region() const
{
    if (!pill_) {
        return {};
    }
    return chatBarRegionOf(pillPath(NemiPillShape{999, 0}, pill_->pillRect().translated(pill_->pos())));
}

} // namespace nemi
