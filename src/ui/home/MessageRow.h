#pragma once

#include "core/chat/ChatMessage.h"
#include "core/design/NemiExpression.h"
#include "ui/chat/FlowingWidget.h"

#include <QLocale>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsOpacityEffect;

namespace nemi {

class ChatTextView;
class DesignContext;
class EntranceMotion;
class NemiBubble;
class NemiChip;
class NemiIconButton;
class NemiMark;
class NemiText;
class NemiTypingPill;
class ReplyText;

// One message of the Chats tab's transcript. The person's plain text sits
// in their bubble at the trailing side; an answer has the brand mark, its
// markdown (prose and code wells) in Nemi's bubble with a copy button, the
// tools it used as chips (running in tangerine while it streams, done in
// mint after), and its time. Each side keeps at least 96 points free. The
// copy button and the time show only while the row is hovered or the
// button has the keyboard.
class MessageRow final : public FlowingWidget {
    Q_OBJECT

public:
    static constexpr int freeRoom = 96;
    static constexpr int markSide = 40;
    static constexpr int markGap = 10;
    static constexpr int columnSpacing = 6;
    static constexpr int copyGap = 8;
    static constexpr int chipSpacing = 8;

    struct Inputs {
        ChatMessage message;
        // The last message of the transcript.
        bool isLatest = false;
        bool agentBusy = false;
        // The agent's pose is the working one.
        bool agentWorking = false;
        bool operator==(const Inputs&) const = default;
    };

    using Copy = std::function<void(const QString& text)>;

    MessageRow(const DesignContext& design, Copy copy, QLocale locale, QWidget* parent = nullptr);
    ~MessageRow() override;

    // Comes into the transcript: grows from nine tenths of its size about
    // its centre as it fades in (under reduced motion it only fades), on the
    // transcript's change spring.
    void appear();
    bool isAppearing() const;

    // False when nothing it draws changed.
    bool setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return in_; }

    static NemiExpression markExpression(const Inputs& inputs);
    // The tools shown as chips: all but the cat's own reactions.
    static std::vector<QString> chipTools(const std::vector<QString>& tools);

    bool isUser() const;
    bool hovered() const { return hovering_; }
    // Whichever the row shows; null otherwise.
    NemiBubble* bubble() const { return bubble_; }
    ReplyText* reply() const { return reply_; }
    NemiTypingPill* typing() const { return typing_; }
    NemiMark* mark() const { return mark_; }
    NemiIconButton* copyButton() const { return copy_; }
    NemiText* time() const { return time_; }
    const std::vector<NemiChip*>& chips() const { return chips_; }
    // Whether the copy button and the time can be seen now.
    bool detailsShown() const;
    // Copies the message's text, as its copy button and its accessibility
    // action do.
    void copyMessage();

    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The reply showed more of its text in a later turn: the row is taller.
    void grew();

protected:
    void layOut() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void build();
    void fillChips();
    void showDetails();
    int columnWidth(int width) const;
    int bubbleWidth(int column) const;
    int chipsHeight(int column) const;
    void placeChips(int x, int y, int column);

    const DesignContext& design_;
    Copy copyText_;
    QLocale locale_;
    Inputs in_;
    bool filled_ = false;
    bool hovering_ = false;
    bool copyFocused_ = false;
    NemiMark* mark_ = nullptr;
    NemiBubble* bubble_ = nullptr;
    ChatTextView* userText_ = nullptr;
    ReplyText* reply_ = nullptr;
    NemiTypingPill* typing_ = nullptr;
    NemiIconButton* copy_ = nullptr;
    QGraphicsOpacityEffect* copyOpacity_ = nullptr;
    NemiText* time_ = nullptr;
    std::vector<NemiChip*> chips_;
    std::vector<QString> chipTools_;
    bool chipsRunning_ = false;
    // Made by the first appearance.
    std::unique_ptr<EntranceMotion> entrance_;
};

} // namespace nemi
