#pragma once

#include "core/chat/ChatsPane.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/MotionTimeline.h"
#include "ui/home/NoticeRoom.h"

#include <QWidget>

namespace nemi {

class ChatsComposer;
class DesignContext;
class NemiIconButton;
class NemiPillButton;
class NemiPillField;
class StatusNoticePill;

// The bottom of the Chats tab: the notice of a failed send or load with its
// "Retry", the message field (1 to 6 lines; Return sends, Shift or Alt with
// it breaks the line, the up arrow in an empty field recalls the last
// question) and beside it Stop, "Sign in" or Send, in a column at most 860
// wide. The notice comes and goes with its room on a short spring; the
// control that takes over grows from nine tenths as it fades in while the
// other shrinks away and the field makes room, on the row's livelier
// spring. Under reduced motion they only cross-fade.
class ComposerArea final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 860;

    struct State {
        ChatsPane::Inputs pane;
        QString catName;
        bool operator==(const State& other) const;
    };

    ComposerArea(const DesignContext& design, ChatsComposer& composer, std::function<void()> signIn, QWidget* parent = nullptr);

    void setState(const State& state);

    NemiPillField& field() const { return *field_; }
    // The notice shown, if any.
    StatusNoticePill* notice() const;
    const NoticeRoom& noticeRoom() const { return noticeRoom_; }
    // The input row's change (the control, and the field's width) under way.
    bool isRowMoving() const { return row_.isRunning(); }
    ChatsPane::Notice noticeKind() const { return noticeKind_; }
    NemiPillButton* stopButton() const { return stop_; }
    NemiPillButton* signInButton() const { return signIn_; }
    NemiIconButton* sendButton() const { return send_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showNotice(ChatsPane::Notice kind, bool animated);
    void showControl(bool animated);
    QWidget* control() const;
    int fieldWidth(int column) const;
    int columnWidth(int width) const;
    void layOut();

    const DesignContext& design_;
    ChatsComposer& composer_;
    State state_;
    bool applied_ = false;
    NemiPillField* field_;
    NemiPillButton* stop_;
    NemiPillButton* signIn_;
    NemiIconButton* send_;
    EntranceMotion stopMotion_;
    EntranceMotion signInMotion_;
    EntranceMotion sendMotion_;
    // The field's width when the control last changed, and how far the row
    // has moved from it since.
    int fieldFrom_ = 0;
    double rowProgress_ = 1;
    MotionTimeline row_;
    NoticeRoom noticeRoom_;
    ChatsPane::Notice noticeKind_ = ChatsPane::Notice::none;
};

} // namespace nemi
