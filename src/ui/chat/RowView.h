#pragma once

#include "ui/chat/FlowingWidget.h"

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarRow.h"
#include "ui/chat/ChatTextView.h"

#include <QWidget>

namespace nemi {

class ChatTextView;
class DesignContext;
class NemiBubble;
class NemiChip;
class NemiTypingPill;
class ReplyText;

// One row of the chat bar's transcript. The person's text sits in their
// bubble at the trailing side, leaving at least 56 points free before it;
// Nemi's is its reply text (a "Reminder" chip above a reminder), or the
// typing pill with what the agent is doing. Read out as one element: "You:"
// or "Nemi:" and the text, or the typing label.
class RowView final : public FlowingWidget {
    Q_OBJECT

public:
    static constexpr int leadingRoom = 56;

    explicit RowView(const DesignContext& design, QWidget* parent = nullptr);

    // False when the row and activity draw what they drew: nothing is done.
    bool setRow(const ChatBarRow& row, ChatBarActivity activity);
    const ChatBarRow& row() const { return row_; }

    // The look of the person's text in their bubble.
    static ChatTextView::Look bubbleLookOf(const DesignContext& design);

    // What the pill says while the agent is at work.
    static QString typingLabel(ChatBarActivity activity);

    // Whichever the row shows; null otherwise.
    ReplyText* reply() const { return reply_; }
    NemiBubble* bubble() const { return bubble_; }
    NemiTypingPill* typing() const { return typing_; }
    NemiChip* reminderChip() const { return reminder_; }

    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The reply showed more of its text in a later turn: the row is taller.
    void grew();

protected:
    void layOut() override;

private:
    void clear();
    int bubbleWidth(int width) const;

    const DesignContext& design_;
    ChatBarRow row_;
    ChatBarActivity activity_ = ChatBarActivity::idle;
    bool filled_ = false;
    NemiBubble* bubble_ = nullptr;
    ChatTextView* bubbleText_ = nullptr;
    ReplyText* reply_ = nullptr;
    NemiTypingPill* typing_ = nullptr;
    NemiChip* reminder_ = nullptr;
};

} // namespace nemi
