#pragma once

#include "core/chat/ChatTranscript.h"
#include "ui/design/MotionTimeline.h"
#include "ui/home/MessageRow.h"

#include <QAbstractScrollArea>
#include <QLocale>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

class DesignContext;

// The Chats tab's transcript: day separators and messages, oldest first,
// then the typing row while the agent thinks over the person's message,
// in a column at most 860 wide without scroll bars. Only the rows in view
// have widgets; every row's height is kept by its id and text length at the
// width last laid out, so a streamed piece measures only its own row. A row
// coming into view right after it was measured is shown as measured, not
// laid out a second time. A row out of view whose text is still shown in
// steps keeps the row that measures it until the whole text is, and is
// measured again at each step, so a chat of long answers opens in turns
// that keep the GUI thread free and ends up measured whole. Every
// change scrolls to the bottom: a new row with a short spring (at once
// under reduced motion), a grown one at once. A message that comes while
// the transcript is on screen appears with that spring as it comes into
// view; what is there as the transcript comes on screen is simply there.
class ChatTranscriptView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int spacing = 16;
    static constexpr int paddingX = 24;
    static constexpr int paddingY = 16;
    static constexpr int maxWidth = 860;
    static inline const QString typingID = QStringLiteral("typing");

    struct Context {
        bool agentBusy = false;
        bool agentWorking = false;
        // The typing row shows after the rows.
        bool typing = false;
        bool operator==(const Context&) const = default;
    };

    ChatTranscriptView(const DesignContext& design, MessageRow::Copy copy, QLocale locale, QWidget* parent = nullptr);

    // The transcript anew; rows whose id and text stayed keep their height.
    void setRows(const std::vector<ChatRow>& rows, Context context);
    // One message changed in place (a streamed piece, its end).
    void updateMessage(const ChatMessage& message);

    // The widget of a row in view, or null (out of view, or no such row).
    QWidget* rowWidget(const QString& id) const;
    MessageRow* messageRow(const QString& id) const;
    // How many rows have widgets now.
    std::size_t madeRows() const { return live_.size(); }
    std::size_t rowCount() const { return entries_.size(); }
    // How many rows were measured since the last call (for tests and the
    // benchmark to see what a change cost).
    int takeMeasured();
    bool atBottom() const;
    bool isScrolling() const { return scroll_.isRunning(); }
    int contentHeight() const { return contentHeight_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Entry {
        QString id;
        std::optional<QString> day;
        std::optional<MessageRow::Inputs> message;
        // What the height was measured for.
        qsizetype length = -1;
        bool streaming = false;
        std::size_t tools = 0;
        int height = -1;
        int top = 0;
    };

    Entry entryFor(const ChatRow& row, bool isLatest) const;
    MessageRow::Inputs inputsFor(const ChatMessage& message, bool isLatest) const;
    static bool measuredFor(const Entry& entry);
    void measure(Entry& entry);
    QWidget* make(const Entry& entry);
    void watchGrowth(MessageRow& row);
    void place();
    void scrollToBottom(bool animated);
    void settled();
    int columnWidth() const;
    int columnX() const;

    const DesignContext& design_;
    MessageRow::Copy copy_;
    QLocale locale_;
    Context context_;
    std::vector<Entry> entries_;
    std::map<QString, QWidget*> live_;
    // Measures rows that have no widget; the row it last measured.
    std::unique_ptr<MessageRow> measurer_;
    QString measurerHolds_;
    // The rows without widgets whose text is still shown in steps, by id.
    std::map<QString, std::unique_ptr<MessageRow>> measuring_;
    // Rows grew: they are measured and placed again in a later turn.
    bool placeQueued_ = false;
    int measuredWidth_ = -1;
    int contentHeight_ = 0;
    int measured_ = 0;
    // Messages that came on screen's watch: they appear as their rows are
    // made, until the scroll that brings them into view has settled.
    std::set<QString> arriving_;
    int scrollFrom_ = 0;
    MotionTimeline scroll_;
};

} // namespace nemi
