#include "ui/chat/ChatBarView.h"

#include "chat/ConversationStore.h"
#include "core/chat/ChatBarTranscript.h"
#include "model/AppModel.h"
#include "platform/Announcer.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/design/DesignContext.h"

#include <QClipboard>
#include <QGuiApplication>

namespace nemi {

ChatBarView::ChatBarView(Parts parts, QWidget* surfaceParent)
    : p_(std::move(parts))
    , surface_(new ChatBarSurface(p_.design, p_.state, actions(), p_.announcer, p_.now, surfaceParent))
    , conversation_(p_.conversations.currentConversationID())
{
    AppModel& model = p_.model;
    // Brings the run clock and the dismissed notice in line with what the
    // agent is doing already.
    const ChatBarActivity now = activity();
    agentChanged(now, now);
    activity_ = now;
    connect(&model, &AppModel::agentStateChanged, this, [this] {
        const ChatBarActivity next = activity();
        const ChatBarActivity before = std::exchange(activity_, next);
        agentChanged(before, next);
        refresh();
    });
    connect(&model, &AppModel::signedInChanged, this, [this] {
        if (p_.model.signedIn()) {
            p_.state.setAttemptedSignedOutSend(false);
        }
        refresh();
    });
    connect(&model, &AppModel::replyTextChanged, this, [this] {
        if (p_.model.reply() && p_.state.isPresented()) {
            p_.state.setExpanded(true);
        }
        refresh();
    });
    connect(&model, &AppModel::actionsChanged, this, &ChatBarView::refresh);
    connect(&model, &AppModel::serviceUnreachableChanged, this, &ChatBarView::refresh);
    connect(&p_.conversations, &ConversationStore::changed, this, [this] {
        if (p_.conversations.currentConversationID() != conversation_) {
            conversation_ = p_.conversations.currentConversationID();
            p_.state.setPending(std::nullopt);
        }
        refresh();
    });
    connect(&p_.conversations, &ConversationStore::messageChanged, this, [this](const QString& conversation) {
        if (conversation == p_.conversations.currentConversationID()) {
            refresh();
        }
    });
    connect(&p_.state, &ChatBarState::changed, this, &ChatBarView::refresh);
    refresh();
}

ChatBarView::~ChatBarView()
{
    for (const Timers::Token token : ticks_) {
        p_.design.timers().cancel(token);
    }
}

ChatBarActivity ChatBarView::activity() const
{
    return chatBarActivity(p_.model.agentState());
}

ChatBarSnapshot ChatBarView::snapshot() const
{
    return ChatBarSnapshot::of({
        .catName = p_.model.activeCatName(),
        .signedIn = p_.model.signedIn(),
        .agentState = p_.model.agentState(),
        .reply = p_.model.reply(),
        .messages = p_.conversations.currentMessageList(),
        .currentConversationID = p_.conversations.currentConversationID(),
        .conversations = p_.conversations.conversations(),
        .isDraftChat = p_.conversations.isDraftChat(),
        .storeFailed = p_.conversations.error().has_value(),
        .linkDown = p_.model.serviceUnreachable(),
        .actions = p_.model.actions(),
        .pending = p_.state.pending(),
        .attemptedSignedOutSend = p_.state.attemptedSignedOutSend(),
        .runClock = p_.state.runClock(),
        .now = p_.now(),
    });
}

void ChatBarView::refresh()
{
    surface_->setSnapshot(snapshot());
}

void ChatBarView::appeared()
{
    if (!appeared_) {
        appeared_ = true;
        refreshIfSignedIn();
    }
}

void ChatBarView::agentChanged(ChatBarActivity from, ChatBarActivity to)
{
    ChatRunClock clock = p_.state.runClock();
    if (isBusy(to) && !clock.wasBusy) {
        clock.startedAt = p_.now();
        clock.endedAt.reset();
    } else if (!isBusy(to) && clock.wasBusy) {
        clock.endedAt = p_.now();
    }
    clock.wasBusy = isBusy(to);
    p_.state.setRunClock(clock);
    // A notice put away while a run was held is not the run's failure.
    if (to != ChatBarActivity::failed || isBusy(from)) {
        p_.state.setDismissedNotice(std::nullopt);
    }
    if (!isBusy(from) || isBusy(to)) {
        return;
    }
    // A request has just ended.
    const bool speaks = to == ChatBarActivity::done
        || (to == ChatBarActivity::failed
            && !ChatBarNotice::takesReply(p_.model.signedIn(), ChatBarActivity::failed, p_.model.reply()));
    if (speaks) {
        if (const std::optional<QString> spoken = ChatBarReply::spoken(p_.model.reply())) {
            p_.announcer.announce(*spoken);
        }
    }
    ticks_.push_back(p_.design.timers().schedule(tickAfterRun, [this] {
        ticks_.erase(ticks_.begin());
        p_.state.tick();
    }));
}

void ChatBarView::refreshIfSignedIn()
{
    if (p_.model.signedIn()) {
        p_.conversations.refreshList();
    }
}

void ChatBarView::ask(const QString& text)
{
    // A refusal (blank, busy) leaves the bar as the surface set it.
    p_.model.ask(text, p_.conversations.currentConversationID());
}

ChatBarActions ChatBarView::actions()
{
    return {
        .send = [this](const QString& text) { ask(text); },
        .stop = [this] { p_.model.stopAsking(); },
        .newChat =
            [this] {
                p_.conversations.newChat();
                p_.state.setPending(std::nullopt);
                p_.state.requestFocus();
            },
        .openApp = [this] { p_.openApp(); },
        .signIn = [this] { p_.signIn(); },
        .close = [this] { p_.close(); },
        .select =
            [this](const QString& conversation) {
                p_.state.setPending(std::nullopt);
                p_.state.setExpanded(true);
                p_.conversations.load(conversation);
                p_.state.requestFocus();
            },
        .retry =
            [this](ChatBarNotice::Retry kind) {
                if (kind == ChatBarNotice::Retry::reload) {
                    p_.conversations.setError(std::nullopt);
                    refreshIfSignedIn();
                    return;
                }
                const std::optional<QString> text = p_.state.lastSent() ? p_.state.lastSent() : snapshot().lastInChat;
                if (!text) {
                    return;
                }
                // A run held by a link that went is dropped for the new one.
                if (p_.model.agentBusy()) {
                    p_.model.stopAsking();
                }
                p_.state.setPending(ChatBarPending{*text, p_.now()});
                p_.state.setExpanded(true);
                ask(*text);
            },
        .copy =
            [](const QString& text) {
                QClipboard* clipboard = QGuiApplication::clipboard();
                clipboard->clear();
                clipboard->setText(text);
            },
    };
}

} // namespace nemi
