#include "ui/home/NoticeRoom.h"

#include "core/design/NemiMotion.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/TransitionEffect.h"

#include <algorithm>
#include <cmath>

namespace nemi {

NoticeRoom::NoticeRoom(const DesignContext& design, int gap, std::function<void()> moved)
    : design_(design)
    , gap_(gap)
    , moved_(std::move(moved))
    , motion_(design.timers())
{
}

NoticeRoom::~NoticeRoom()
{
    motion_.stop();
}

void NoticeRoom::show(QWidget* notice, bool animated)
{
    reduced_ = design_.accessibility().reducesMotion();
    const bool wasShown = shown_;
    if (notice) {
        if (notice_ && notice_ != notice) {
            delete notice_;
        }
        notice_ = notice;
        notice_->show();
    }
    shown_ = notice != nullptr;
    if (!animated || !notice_) {
        motion_.stop();
        setPresence(shown_ ? 1 : 0);
        return;
    }
    if (shown_ == wasShown) {
        setPresence(presence_);
        return;
    }
    // From wherever it is, so that a change of mind turns it round.
    const double from = presence_;
    const double to = shown_ ? 1 : 0;
    motion_.start(motionCurve(NemiMotion::settle, reduced_),
        [this, from, to](double progress) { setPresence(from + (to - from) * progress); });
}

double NoticeRoom::roomShare() const
{
    if (!reduced_) {
        return std::clamp(presence_, 0.0, 1.0);
    }
    return shown_ || presence_ > 0 ? 1.0 : 0.0;
}

int NoticeRoom::noticeHeight(int width) const
{
    return notice_ ? notice_->heightForWidth(width) : 0;
}

int NoticeRoom::room(int width) const
{
    if (!notice_) {
        return 0;
    }
    return static_cast<int>(std::lround(roomShare() * (noticeHeight(width) + gap_)));
}

void NoticeRoom::place(int x, int y, int width)
{
    if (!notice_) {
        return;
    }
    const int height = noticeHeight(width);
    notice_->setGeometry(x, y + room(width) - gap_ - height, width, height);
}

void NoticeRoom::setPresence(double presence)
{
    presence_ = presence;
    if (notice_) {
        const double opacity = std::clamp(presence_, 0.0, 1.0);
        if (opacity < 1 && (shown_ || presence_ > 0)) {
            if (!fade_) {
                fade_ = new TransitionEffect(notice_);
                notice_->setGraphicsEffect(fade_);
            }
            fade_->setState(opacity, 1, 0);
        } else if (fade_) {
            notice_->setGraphicsEffect(nullptr);
        }
        if (!shown_ && presence_ <= 0) {
            delete notice_;
        }
    }
    moved_();
}

} // namespace nemi
