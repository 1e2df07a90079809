#include "ui/home/ChatsDetail.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "chat/ConversationStore.h"
#include "core/chat/ChatTranscript.h"
#include "core/design/NemiTextStyle.h"
#include "model/AppModel.h"
#include "model/ports/ToastPort.h"
#include "platform/Announcer.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsHeader.h"
#include "ui/home/ChatsComposer.h"
#include "ui/home/Clipboard.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/SignedOutCard.h"

#include <QCalendar>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

namespace nemi {

ChatsDetail::ChatsDetail(Parts parts, QWidget* parent)
    : QWidget(parent)
    , p_(std::move(parts))
    , composer_(std::make_unique<ChatsComposer>(ChatsComposer::Parts{
          .model = p_.model, .conversations = p_.conversations, .haptics = p_.design.haptics(), .announcer = p_.announcer}))
    , title_(new NemiText(p_.design, {}, NemiTextStyle::largeTitle, NemiFontWeight::heavy, NemiPalette::ink))
    , subtitle_(new NemiText(p_.design, {}, NemiTextStyle::callout, NemiFontWeight::medium, NemiPalette::inkSecondary))
    , contentBox_(new QVBoxLayout)
    , transcript_(new ChatTranscriptView(
          p_.design, [this](const QString& text) { Clipboard::copy(text, p_.model.toasts()); }, p_.locale))
    , area_(new ComposerArea(p_.design, *composer_, [this] { signIn(); }))
{
    p_.design.repaintOnSchemeChange(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ChatsHeader(title_, subtitle_));
    contentBox_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(contentBox_, 1);
    column->addWidget(area_);
    contentBox_->addWidget(transcript_);
    transcript_->hide();

    openChat_ = p_.conversations.currentConversationID();
    error_ = p_.conversations.error();
    agentState_ = p_.model.agentState();
    finished_ = ChatsPane::streamingFinished(p_.conversations.currentMessageList());
    connect(&p_.conversations, &ConversationStore::changed, this, &ChatsDetail::refresh);
    connect(&p_.conversations, &ConversationStore::messageChanged, this, &ChatsDetail::messageChanged);
    // Only what the pane shows: the reply's pieces change the model too.
    connect(&p_.model, &AppModel::agentStateChanged, this, &ChatsDetail::agentStateChanged);
    connect(&p_.model, &AppModel::creationOpenChanged, this, &ChatsDetail::refresh);
    connect(&p_.model, &AppModel::signedInChanged, this, [this] {
        refresh();
        focusComposer();
    });
    connect(&p_.store, &CatStore::catsChanged, this, &ChatsDetail::refresh);
    connect(&p_.store, &CatStore::shownIDChanged, this, [this] {
        if (shown_ == ChatsPane::Content::welcome) {
            contentShown_ = false;
            refresh();
        }
    });
    connect(composer_.get(), &ChatsComposer::changed, this, &ChatsDetail::refreshComposer);
    refresh();
}

ChatsDetail::~ChatsDetail()
{
    // The area and its field go before the composer they call.
    delete area_;
}

ChatsPane::Inputs ChatsDetail::inputs() const
{
    const ConversationStore& store = p_.conversations;
    return {
        .signedIn = p_.model.signedIn(),
        .loadingConversation = store.loadingConversation(),
        .loadError = store.error().has_value(),
        .chatOpen = store.currentConversationID().has_value(),
        .hasMessages = !store.currentMessageList().empty(),
        .agentBusy = p_.model.agentBusy(),
        .sendFailed = composer_->sendFailed(),
        .noticeDismissed = composer_->noticeDismissed(),
    };
}

void ChatsDetail::refresh()
{
    follow();
    const ChatsPane::Inputs in = inputs();
    const std::optional<ConversationSummary> summary
        = ChatsPane::summaryOf(p_.conversations.conversations(), p_.conversations.currentConversationID());
    const QString catName = p_.model.activeCatName();
    title_->setText(ChatsPane::title(p_.conversations.currentConversationID(), summary));
    subtitle_->setText(ChatsPane::subtitle(summary, catName, p_.locale));
    showContent(ChatsPane::content(in));
    if (shown_ == ChatsPane::Content::transcript) {
        fillTranscript();
    }
    area_->setState({.pane = in, .catName = catName});
    announceIfFinished();
}

// Acts on what changed since the last look: another chat, a new error.
void ChatsDetail::follow()
{
    const std::optional<QString> open = p_.conversations.currentConversationID();
    if (open != openChat_) {
        const std::optional<QString> from = std::exchange(openChat_, open);
        finished_ = ChatsPane::streamingFinished(p_.conversations.currentMessageList());
        composer_->chatSwitched(from, open);
        focusComposer();
        loadOpenChat();
    }
    if (p_.conversations.error() != error_) {
        error_ = p_.conversations.error();
        composer_->errorChanged();
    }
}

void ChatsDetail::messageChanged(const QString& conversation, const QString& messageID)
{
    if (conversation != p_.conversations.currentConversationID() || shown_ != ChatsPane::Content::transcript) {
        refresh();
        return;
    }
    const std::vector<ChatMessage>& messages = p_.conversations.currentMessageList();
    const auto found = std::ranges::find(messages.rbegin(), messages.rend(), messageID, &ChatMessage::id);
    if (found != messages.rend()) {
        transcript_->updateMessage(*found);
    }
    const std::optional<ConversationSummary> summary = ChatsPane::summaryOf(p_.conversations.conversations(), conversation);
    subtitle_->setText(ChatsPane::subtitle(summary, p_.model.activeCatName(), p_.locale));
    announceIfFinished();
}

void ChatsDetail::agentStateChanged()
{
    const std::optional<AnimationName> state = p_.model.agentState();
    const bool confused = state == AnimationName::confused;
    const bool wasConfused = agentState_ == AnimationName::confused;
    agentState_ = state;
    refresh();
    if (confused && !wasConfused) {
        composer_->runFailed();
    }
}

void ChatsDetail::refreshComposer()
{
    area_->setState({.pane = inputs(), .catName = p_.model.activeCatName()});
}

void ChatsDetail::showContent(ChatsPane::Content content)
{
    if (contentShown_ && content == shown_) {
        return;
    }
    contentShown_ = true;
    shown_ = content;
    if (content_ && content_ != transcript_) {
        delete content_;
    }
    content_ = makeContent(content);
    transcript_->setVisible(content_ == transcript_);
    if (content_ != transcript_) {
        contentBox_->addWidget(content_);
        content_->show();
    }
}

QWidget* ChatsDetail::makeContent(ChatsPane::Content content)
{
    const auto empty = [this](NemiExpression expression, const QString& message, bool floats, std::function<void()> action) {
        NemiEmptyState::Content shown{.expression = expression, .message = message, .markSize = 120, .floats = floats};
        if (action) {
            shown.actionTitle = QStringLiteral("Retry");
            shown.action = std::move(action);
        }
        auto* state = new NemiEmptyState(p_.design, std::move(shown));
        state->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return state;
    };
    switch (content) {
    case ChatsPane::Content::signedOut:
        return new SignedOutCard(p_.design,
            {.catName = p_.model.activeCatName(), .creationOpen = p_.model.creationOpen(), .signIn = [this] { signIn(); }});
    case ChatsPane::Content::opening:
        return empty(NemiExpression::thinking, QStringLiteral("Opening chat…"), true, {});
    case ChatsPane::Content::loadError:
        return empty(NemiExpression::worried, ChatsPane::unreachableText(), false, [this] { composer_->retry(); });
    case ChatsPane::Content::thinking:
        return empty(NemiExpression::thinking, QStringLiteral("Thinking it over…"), true, {});
    case ChatsPane::Content::transcript:
        return transcript_;
    case ChatsPane::Content::welcome:
        break;
    }
    const QString cat = p_.store.shownID();
    return new ChatWelcome(p_.design,
        {
            .catID = cat,
            .catName = p_.model.activeCatName(),
            .hasClips = p_.clips.canOpen(p_.store.clipLayers(cat, 0)),
            .makeStage = p_.makeStage,
            .pick =
                [this](const QString& text) {
                    composer_->pick(text);
                    area_->field().editor()->setFocus();
                },
        });
}

void ChatsDetail::fillTranscript()
{
    const std::vector<ChatMessage>& messages = p_.conversations.currentMessageList();
    const QDateTime now = p_.now();
    const std::optional<AnimationName> state = p_.model.agentState();
    transcript_->setRows(ChatTranscript::rows(messages, now, QCalendar(), p_.locale, QTimeZone::systemTimeZone()),
        {
            .agentBusy = p_.model.agentBusy(),
            .agentWorking = state == AnimationName::working,
            .typing = ChatsPane::showsTyping(p_.model.agentBusy(), messages),
        });
}

void ChatsDetail::loadOpenChat()
{
    const std::optional<QString> open = p_.conversations.currentConversationID();
    if (!open || p_.conversations.messagesByConversation().contains(*open)) {
        return;
    }
    p_.conversations.load(*open);
}

void ChatsDetail::focusComposer()
{
    QWidget* editor = area_->field().editor();
    if (p_.model.signedIn()) {
        editor->setFocus();
    } else {
        editor->clearFocus();
    }
}

void ChatsDetail::announceIfFinished()
{
    const std::vector<ChatMessage>& messages = p_.conversations.currentMessageList();
    const bool finished = ChatsPane::streamingFinished(messages);
    if (finished && !finished_) {
        if (const std::optional<QString> spoken = ChatsPane::announcement(p_.model.activeCatName(), messages.back().text)) {
            p_.announcer.announce(*spoken);
        }
    }
    finished_ = finished;
}

void ChatsDetail::signIn()
{
    if (!p_.model.showsOnboarding()) {
        p_.model.setShowsSignIn(true);
    }
}

void ChatsDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusComposer();
    loadOpenChat();
}

void ChatsDetail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(NemiPalette::bg, p_.design.scheme()));
}

} // namespace nemi
