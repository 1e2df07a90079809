#pragma once

#include "ui/chat/ChatBarActions.h"
#include "ui/chat/ChatBarTrailingControl.h"

#include <QObject>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace nemi {

class ChatBarDragArea;
class ChatBarGrip;
class ChatBarQuietButton;
class ChatBarState;
class DesignContext;
class MotionValue;
class NemiPillButton;
class NemiPillField;
struct ChatBarSnapshot;

// The bar itself, the glass pill at the bottom of the chat bar: the grip,
// the field (one to three lines), the "more" menu, close, and the trailing
// control, standing on the bar's bottom edge; dragging its empty parts
// moves the panel. Return and the send button send (`send`), Up recalls
// the last prompt into an empty field, Ctrl+N starts a new chat. Its height settles on a spring
// as the draft empties or fills or the placeholder changes, and follows
// the typed lines at once. Main thread only.
class ChatBarInputBar final : public QObject {
    Q_OBJECT

public:
    // surface: where its parts stand and its glass is drawn, which owns it
    // too. send: the draft goes. dragStart: the person starts dragging the
    // panel. moved: each step of its height, which the layout follows.
    ChatBarInputBar(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions,
        const ChatBarSnapshot& snapshot, QWidget& surface, const std::function<void()>& send,
        const std::function<void()>& dragStart, std::function<void()> moved);
    ~ChatBarInputBar() override;

    // What the snapshot and the state say now. animated: the change is seen
    // happening.
    void render(bool busy, bool animated);
    // Puts the keyboard in the field.
    void focusField();

    // Stands the bar on `bottom` (the row below its last), `width` wide from
    // `left`, with its height as it moves (at once unless `moves`); says
    // where it is drawn.
    QRect layOut(int left, int width, int bottom, bool moves);
    QRect rect() const { return rect_; }
    // Its height once it has settled.
    int restingHeight() const;
    // Whether its height still moves; and that or the send button's look.
    bool isSettling() const;
    bool isMoving() const;
    // Its shape, for the region drawn.
    QRegion region() const;
    // Draws its glass where `asked` reaches it (its shadow included).
    void paint(const QRegion& asked) const;

    // The "more" menu as it would open now.
    QMenu& moreMenu();

    NemiPillField& field() const { return *field_; }
    NemiPillButton* trailing() const { return trailing_.button(); }
    ChatBarQuietButton& moreButton() const { return *more_; }
    ChatBarQuietButton& closeButton() const { return *close_; }
    ChatBarGrip& grip() const { return *grip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool recall();
    int fieldWidth(int width) const;
    QWidget& surface() const;

    const DesignContext& design_;
    ChatBarState& state_;
    const ChatBarActions& actions_;
    const ChatBarSnapshot& snapshot_;
    ChatBarDragArea* drag_;
    ChatBarGrip* grip_;
    NemiPillField* field_;
    ChatBarQuietButton* more_;
    ChatBarQuietButton* close_;
    QMenu* menu_;
    ChatBarTrailingControl trailing_;
    std::unique_ptr<MotionValue> height_;
    // What the resting height comes from: the placeholder while the draft
    // is empty, else (none) the typed lines.
    std::optional<QString> heightFrom_ = QString();
    // The next layout moves the bar to its height on a spring.
    bool settles_ = false;
    QRect rect_;
};

} // namespace nemi
