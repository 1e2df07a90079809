#pragma once

#include "core/chat/ChatsPane.h"
#include "core/geometry/AnimationName.h"
#include "ui/home/ChatWelcome.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace nemi {

class Announcer;
class AppModel;
class CatStore;
class ChatTranscriptView;
class ChatsComposer;
class ClipPackLoader;
class ComposerArea;
class ConversationStore;
class DesignContext;
class NemiText;

// The pane of the home window's Chats tab. It shows the open chat of the
// chat store under a header of its title and time: a card asking to sign
// in, "Opening chat…", a full-size load error with "Retry", "Thinking it
// over…", the welcome of an empty chat, or the transcript; the composer is
// pinned under it. It fetches a chat when it comes on screen or another
// chat opens (not one already fetched, even empty), keeps the transcript at
// the bottom, tells the screen reader once when an answer has finished, and
// reports a run that ended confused through the composer. It draws what the
// models hold on every change; the composer keeps its own few values.
class ChatsDetail final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        ConversationStore& conversations;
        CatStore& store;
        // Whether a cat's clips can be shown live.
        const ClipPackLoader& clips;
        const DesignContext& design;
        Announcer& announcer;
        CatStageFactory makeStage;
        // The wall clock, for the day separators.
        std::function<QDateTime()> now;
        QLocale locale = QLocale::system();
    };

    explicit ChatsDetail(Parts parts, QWidget* parent = nullptr);
    ~ChatsDetail() override;

    ChatsPane::Content content() const { return shown_; }
    // The widget of the content shown now.
    QWidget* contentView() const { return content_; }
    ChatTranscriptView& transcript() const { return *transcript_; }
    ChatsComposer& composer() const { return *composer_; }
    ComposerArea& composerArea() const { return *area_; }
    NemiText& title() const { return *title_; }
    NemiText& subtitle() const { return *subtitle_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ChatsPane::Inputs inputs() const;
    void refresh();
    void messageChanged(const QString& conversation, const QString& messageID);
    void agentStateChanged();
    void refreshComposer();
    void follow();
    void showContent(ChatsPane::Content content);
    QWidget* makeContent(ChatsPane::Content content);
    void fillTranscript();
    void loadOpenChat();
    void focusComposer();
    void announceIfFinished();
    void signIn();

    Parts p_;
    std::unique_ptr<ChatsComposer> composer_;
    NemiText* title_;
    NemiText* subtitle_;
    QVBoxLayout* contentBox_;
    ChatTranscriptView* transcript_;
    ComposerArea* area_;
    QWidget* content_ = nullptr;
    ChatsPane::Content shown_ = ChatsPane::Content::transcript;
    bool contentShown_ = false;
    // What was seen last, to act on changes only.
    std::optional<QString> openChat_;
    std::optional<QString> error_;
    std::optional<AnimationName> agentState_;
    bool finished_ = false;
};

} // namespace nemi
