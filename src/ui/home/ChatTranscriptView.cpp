#include "ui/home/ChatTranscriptView.h"

#include "platform/AccessibilitySettings.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/OverlayScrollBar.h"
#include "ui/home/DaySeparator.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nemi {

ChatTranscriptView::ChatTranscriptView(const DesignContext& design, MessageRow::Copy copy, QLocale locale, QWidget* parent)
    : QAbstractScrollArea(parent)
    , design_(design)
    , copy_(std::move(copy))
    , locale_(std::move(locale))
    , scroll_(design.timers())
{
    setFrameShape(QFrame::NoFrame);
    // A bar while the chat is taller than the pane, so a long one does not
    // look as if it held only its last exchange; a notch moves it lines.
    new OverlayScrollBar(design, *this, NemiScroll::barMargins);
    verticalScrollBar()->setSingleStep(NemiScroll::lineStep(design));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
}

int ChatTranscriptView::columnWidth() const
{
    return std::max(1, std::min(viewport()->width(), maxWidth) - 2 * paddingX);
}

int ChatTranscriptView::columnX() const
{
    return (viewport()->width() - std::min(viewport()->width(), maxWidth)) / 2 + paddingX;
}

MessageRow::Inputs ChatTranscriptView::inputsFor(const ChatMessage& message, bool isLatest) const
{
    return {.message = message, .isLatest = isLatest, .agentBusy = context_.agentBusy, .agentWorking = context_.agentWorking};
}

ChatTranscriptView::Entry ChatTranscriptView::entryFor(const ChatRow& row, bool isLatest) const
{
    Entry entry{.id = row.id()};
    if (const auto* day = std::get_if<ChatRow::Day>(&row.value)) {
        entry.day = day->label;
    } else {
        entry.message = inputsFor(std::get<ChatMessage>(row.value), isLatest);
    }
    return entry;
}

bool ChatTranscriptView::measuredFor(const Entry& entry)
{
    if (entry.height < 0) {
        return false;
    }
    if (!entry.message) {
        return true;
    }
    const ChatMessage& message = entry.message->message;
    return entry.length == message.text.size() && entry.streaming == message.isStreaming
        && entry.tools == message.tools.size();
}

void ChatTranscriptView::setRows(const std::vector<ChatRow>& rows, Context context)
{
    const std::size_t before = entries_.size();
    std::map<QString, Entry> kept;
    for (Entry& entry : entries_) {
        kept.emplace(entry.id, std::move(entry));
    }
    context_ = context;
    // The last message row is the latest message.
    std::optional<std::size_t> latest;
    for (std::size_t index = rows.size(); index-- > 0;) {
        if (std::holds_alternative<ChatMessage>(rows[index].value)) {
            latest = index;
            break;
        }
    }
    entries_.clear();
    entries_.reserve(rows.size() + 1);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Entry entry = entryFor(rows[index], latest == index);
        const auto old = kept.find(entry.id);
        if (old != kept.end()) {
            entry.length = old->second.length;
            entry.streaming = old->second.streaming;
            entry.tools = old->second.tools;
            entry.height = old->second.height;
        }
        entries_.push_back(std::move(entry));
    }
    if (context.typing) {
        entries_.push_back(Entry{.id = typingID});
    }
    if (isVisible()) {
        for (const Entry& entry : entries_) {
            if (entry.message && !kept.contains(entry.id)) {
                arriving_.insert(entry.id);
            }
        }
    }
    std::erase_if(measuring_,
        [&](const auto& row) { return std::ranges::find(entries_, row.first, &Entry::id) == entries_.end(); });
    // Widgets of rows that went, or whose inputs changed, are made again.
    for (auto it = live_.begin(); it != live_.end();) {
        const auto found = std::ranges::find(entries_, it->first, &Entry::id);
        if (found == entries_.end()) {
            delete it->second;
            it = live_.erase(it);
            continue;
        }
        if (found->message) {
            static_cast<MessageRow*>(it->second)->setInputs(*found->message);
        }
        ++it;
    }
    place();
    scrollToBottom(entries_.size() != before && isVisible() && !design_.accessibility().reducesMotion());
    if (!scroll_.isRunning()) {
        settled();
    }
}

void ChatTranscriptView::updateMessage(const ChatMessage& message)
{
    const auto found = std::ranges::find(entries_.rbegin(), entries_.rend(), message.id, &Entry::id);
    if (found == entries_.rend() || !found->message) {
        return;
    }
    found->message->message = message;
    if (QWidget* widget = rowWidget(message.id)) {
        static_cast<MessageRow*>(widget)->setInputs(*found->message);
    }
    place();
    scrollToBottom(false);
}

void ChatTranscriptView::measure(Entry& entry)
{
    ++measured_;
    const int width = columnWidth();
    if (entry.day) {
        entry.height = DaySeparator(design_, *entry.day).sizeHint().height();
    } else if (!entry.message) {
        entry.height = TypingRow(design_).sizeHint().height();
    } else {
        MessageRow* row = messageRow(entry.id);
        const auto stepping = measuring_.find(entry.id);
        if (!row && stepping != measuring_.end()) {
            row = stepping->second.get();
        } else if (!row) {
            if (!measurer_) {
                measurer_ = std::make_unique<MessageRow>(design_, copy_, locale_);
                watchGrowth(*measurer_);
            }
            row = measurer_.get();
            measurerHolds_ = entry.id;
        }
        if (row->parentWidget() != viewport()) {
            row->resize(width, row->height());
        }
        row->setInputs(*entry.message);
        entry.height = row->heightForWidth(width);
        entry.length = entry.message->message.text.size();
        entry.streaming = entry.message->message.isStreaming;
        entry.tools = entry.message->message.tools.size();
        // Still being shown: it keeps measuring this row, which a step
        // measures again, until the whole text is shown; then it is the
        // spare again.
        const bool whole = !row->reply() || row->reply()->showsAll();
        if (row == measurer_.get() && !whole) {
            measuring_.emplace(entry.id, std::move(measurer_));
            measurerHolds_.clear();
        } else if (stepping != measuring_.end() && row == stepping->second.get() && whole) {
            measurer_ = std::move(stepping->second);
            measurerHolds_ = entry.id;
            measuring_.erase(stepping);
        }
    }
}

QWidget* ChatTranscriptView::make(const Entry& entry)
{
    QWidget* widget = nullptr;
    if (entry.day) {
        widget = new DaySeparator(design_, *entry.day, viewport());
    } else if (!entry.message) {
        widget = new TypingRow(design_, viewport());
    } else {
        // The row just measured is laid out already: it is shown itself
        // rather than a new one laying the message out again.
        MessageRow* row = nullptr;
        const auto stepping = measuring_.find(entry.id);
        if (stepping != measuring_.end()) {
            row = stepping->second.release();
            measuring_.erase(stepping);
            row->setParent(viewport());
        } else if (measurer_ && measurerHolds_ == entry.id) {
            row = measurer_.release();
            row->setParent(viewport());
        } else {
            row = new MessageRow(design_, copy_, locale_, viewport());
            watchGrowth(*row);
        }
        row->resize(columnWidth(), entry.height);
        row->setInputs(*entry.message);
        widget = row;
    }
    widget->show();
    if (arriving_.erase(entry.id) > 0) {
        static_cast<MessageRow*>(widget)->appear();
    }
    return widget;
}

void ChatTranscriptView::watchGrowth(MessageRow& row)
{
    // The row's height is measured again; a chat that was at its bottom
    // follows the text down. In a later turn, once for all the rows that
    // grew meanwhile: placing the rows may let go of this one, which must
    // not happen while it is still saying it grew.
    connect(&row, &MessageRow::grew, this, [this, &row] {
        const auto found = std::ranges::find(entries_, row.inputs().message.id, &Entry::id);
        if (found == entries_.end()) {
            return;
        }
        found->height = -1;
        if (std::exchange(placeQueued_, true)) {
            return;
        }
        QMetaObject::invokeMethod(this, [this] {
            placeQueued_ = false;
            const bool following = atBottom();
            place();
            if (following) {
                scrollToBottom(false);
            }
        }, Qt::QueuedConnection);
    });
}

void ChatTranscriptView::place()
{
    const int width = columnWidth();
    if (width != measuredWidth_) {
        measuredWidth_ = width;
        for (Entry& entry : entries_) {
            entry.height = -1;
        }
    }
    int y = paddingY;
    for (Entry& entry : entries_) {
        if (!measuredFor(entry)) {
            measure(entry);
        }
        entry.top = y;
        y += entry.height + spacing;
    }
    // The bottom marker, one point high.
    contentHeight_ = y + 1 - spacing + paddingY;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
    bar->setPageStep(viewport()->height());

    const int shownTop = bar->value();
    const int shownBottom = shownTop + viewport()->height();
    std::map<QString, QWidget*> live;
    const int x = columnX();
    for (const Entry& entry : entries_) {
        if (entry.top + entry.height < shownTop || entry.top > shownBottom) {
            continue;
        }
        const auto old = live_.find(entry.id);
        QWidget* widget = old != live_.end() ? old->second : make(entry);
        if (old != live_.end()) {
            live_.erase(old);
        }
        widget->setGeometry(x, entry.top - shownTop, width, entry.height);
        live.emplace(entry.id, widget);
    }
    for (auto& [id, widget] : live_) {
        delete widget;
    }
    live_ = std::move(live);
}

void ChatTranscriptView::scrollToBottom(bool animated)
{
    QScrollBar* bar = verticalScrollBar();
    if (animated && bar->value() != bar->maximum()) {
        scrollFrom_ = bar->value();
        // Towards the bottom as it is at each frame, so a row that grows
        // meanwhile is followed.
        scroll_.start(
            motionCurve(NemiMotion::settle, false),
            [this](double progress) {
                QScrollBar* moved = verticalScrollBar();
                moved->setValue(scrollFrom_ + static_cast<int>(std::lround((moved->maximum() - scrollFrom_) * progress)));
            },
            [this] { settled(); });
        return;
    }
    if (scroll_.isRunning()) {
        return;
    }
    bar->setValue(bar->maximum());
}

void ChatTranscriptView::settled()
{
    // Messages that did not come into view meanwhile are simply there when
    // they do.
    arriving_.clear();
}

bool ChatTranscriptView::atBottom() const
{
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

QWidget* ChatTranscriptView::rowWidget(const QString& id) const
{
    const auto found = live_.find(id);
    return found == live_.end() ? nullptr : found->second;
}

MessageRow* ChatTranscriptView::messageRow(const QString& id) const
{
    return qobject_cast<MessageRow*>(rowWidget(id));
}

int ChatTranscriptView::takeMeasured()
{
    return std::exchange(measured_, 0);
}

void ChatTranscriptView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    place();
    scrollToBottom(false);
}

void ChatTranscriptView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Coming on screen: at the bottom at once.
    scroll_.stop();
    arriving_.clear();
    place();
    scrollToBottom(false);
}

void ChatTranscriptView::scrollContentsBy(int, int)
{
    place();
}

} // namespace nemi
