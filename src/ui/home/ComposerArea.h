#pragma once

#include "core/chat/ChatsPane.h"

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
// wide.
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
    StatusNoticePill* notice() const { return notice_; }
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
    void showNotice(ChatsPane::Notice kind);
    QWidget* control() const;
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
    StatusNoticePill* notice_ = nullptr;
    ChatsPane::Notice noticeKind_ = ChatsPane::Notice::none;
};

} // namespace nemi
