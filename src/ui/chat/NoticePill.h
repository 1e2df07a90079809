#pragma once

#include "ui/chat/FlowingWidget.h"

#include "core/chat/ChatBarNotice.h"

#include <QMargins>
#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiIconButton;
class NemiPillButton;
class NemiText;

// A notice over the chat bar in a floating pill: the sign-in one, or that
// Nemi cannot be reached (alike for both retries) with "Retry", and a
// dismiss button. The sign-in one has no button of its own: the bar's
// control is "Sign in" while signed out. The widget keeps room around the
// pill for its shadow; pillRect() is the pill.
class NoticePill final : public FlowingWidget {
    Q_OBJECT

public:
    NoticePill(const DesignContext& design, ChatBarNotice notice, std::function<void()> onAction,
        std::function<void()> onDismiss, QWidget* parent = nullptr);

    static QString message(const ChatBarNotice& notice);

    const ChatBarNotice& notice() const { return notice_; }
    NemiPillButton& actionButton() const { return *action_; }
    NemiIconButton& dismissButton() const { return *dismiss_; }
    QRectF pillRect() const;
    QMargins room() const;

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void layOut() override;

private:
    const DesignContext& design_;
    ChatBarNotice notice_;
    NemiText* text_;
    NemiPillButton* action_;
    NemiIconButton* dismiss_;
};

} // namespace nemi
