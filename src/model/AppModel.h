#pragma once

#include "core/Result.h"
#include "core/chat/ComposerDrafts.h"
#include "core/geometry/AnimationName.h"
#include "core/pet/CatSize.h"
#include "core/tools/ActionLogEntry.h"
#include "model/AppearanceChoice.h"
#include "model/CreateDraft.h"
#include "model/HomeTab.h"
#include "model/UndoManager.h"
#include "service/AccountService.h"
#include "service/NemiAPI.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

class AgentSessionPort;
class CatStore;
class CatStudioPort;
class ChatDeletions;
class ConversationStorePort;
class DesktopCatPort;
class PermissionsMonitorPort;
class SettingsStore;
class CatRefusalNotice;
class ToastPort;
class TokenStore;

// The one model that the windows, the chat bar and the menu read and change:
// the person's settings, the sign-in state, the agent's pose and reply, the
// selected home tab and sheets, and chats deleted within their undo window.
// Each field has its own change signal, and changed() follows every change.
// Settings are stored under their keys as they are set. Main thread only.
class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(bool debugSurfaces READ debugSurfaces WRITE setDebugSurfaces NOTIFY debugSurfacesChanged)
    Q_PROPERTY(bool hopAround READ hopAround WRITE setHopAround NOTIFY hopAroundChanged)
    Q_PROPERTY(bool tossCat READ tossCat WRITE setTossCat NOTIFY tossCatChanged)
    Q_PROPERTY(nemi::CatSize catSize READ catSize WRITE setCatSize NOTIFY catSizeChanged)
    Q_PROPERTY(nemi::AppearanceChoice appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool computerControl READ computerControl WRITE setComputerControl NOTIFY computerControlChanged)
    Q_PROPERTY(std::optional<QString> email READ email NOTIFY emailChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(bool creationOpen READ creationOpen NOTIFY creationOpenChanged)
    Q_PROPERTY(std::optional<QString> reply READ reply NOTIFY replyTextChanged)
    Q_PROPERTY(std::optional<nemi::AnimationName> agentState READ agentState NOTIFY agentStateChanged)
    Q_PROPERTY(bool serviceUnreachable READ serviceUnreachable NOTIFY serviceUnreachableChanged)
    Q_PROPERTY(std::vector<nemi::ActionLogEntry> actions READ actions NOTIFY actionsChanged)
    Q_PROPERTY(nemi::HomeTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool showsOnboarding READ showsOnboarding WRITE setShowsOnboarding NOTIFY showsOnboardingChanged)
    Q_PROPERTY(bool showsSignIn READ showsSignIn WRITE setShowsSignIn NOTIFY showsSignInChanged)
    Q_PROPERTY(std::set<QString> pendingChatDeletes READ pendingChatDeletes NOTIFY pendingChatDeletesChanged)
    Q_PROPERTY(std::optional<QString> renamingChatID READ renamingChatID WRITE setRenamingChatID NOTIFY
            renamingChatIDChanged)
    Q_PROPERTY(unsigned searchFocusRequests READ searchFocusRequests NOTIFY searchFocusRequestsChanged)

public:
    // What the model stands on. Everything here outlives the model.
    struct Neighbours {
        DesktopCatPort& desktopCat;
        AgentSessionPort& session;
        AccountService& account;
        TokenStore& tokens;
        CatStore& store;
        CatStudioPort& studio;
        ConversationStorePort& conversations;
        ToastPort& toasts;
        PermissionsMonitorPort& permissions;
        // The settings the desktop cat reads too, and the home window's.
        SettingsStore& defaults;
    };

    using ApplyAppearance = std::function<void(AppearanceChoice)>;
    // Success, or the service's failure with a sentence ready to show.
    using SignInDone = std::function<void(Result<void, NemiAPI::Failure>)>;

    static const QString kHomeTabKey;
    static const QString kOnboardingCompletedKey;

    // Applies the stored appearance at once, before any window opens.
    AppModel(Neighbours neighbours, AppearancePreference appearancePreference, ApplyAppearance applyAppearance,
        QObject* parent = nullptr);
    ~AppModel() override;

    // Never stored: off at every start.
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    bool sound() const { return sound_; }
    void setSound(bool sound);
    bool debugSurfaces() const { return debugSurfaces_; }
    void setDebugSurfaces(bool shows);

    // Stored: the user's settings (UserSettings), the appearance and the
    // tab; the desktop cat keeps the size.
    bool hopAround() const { return hopAround_; }
    void setHopAround(bool hops);
    bool tossCat() const { return tossCat_; }
    void setTossCat(bool tosses);
    CatSize catSize() const { return catSize_; }
    void setCatSize(CatSize size);
    AppearanceChoice appearance() const { return appearance_; }
    void setAppearance(AppearanceChoice choice);
    bool computerControl() const { return computerControl_; }
    void setComputerControl(bool allowed);
    HomeTab tab() const { return tab_; }
    // Stores the tab even when it is the one selected.
    void setTab(HomeTab tab);

    const std::optional<QString>& email() const { return email_; }
    bool signedIn() const { return signedIn_; }
    // Making new cats is open on the service.
    bool creationOpen() const { return creationOpen_; }
    const std::optional<QString>& reply() const { return reply_; }
    // None while the agent is idle.
    const std::optional<AnimationName>& agentState() const { return agentState_; }
    // The agent's socket failed to open or went, and has not opened since.
    bool serviceUnreachable() const { return serviceUnreachable_; }
    const std::vector<ActionLogEntry>& actions() const { return actions_; }
    // Empties the session's action log and the rows copied from it.
    void clearActions();

    bool showsOnboarding() const { return showsOnboarding_; }
    void setShowsOnboarding(bool shows);
    bool showsSignIn() const { return showsSignIn_; }
    void setShowsSignIn(bool shows);
    const std::set<QString>& pendingChatDeletes() const;
    const std::optional<QString>& renamingChatID() const { return renamingChatID_; }
    void setRenamingChatID(const std::optional<QString>& id);
    unsigned searchFocusRequests() const { return searchFocusRequests_; }
    // Asks the chat search field to take focus; the count only has to
    // change, so it wraps.
    void requestSearchFocus();

    // Thinking, working or waiting for an approval.
    bool agentBusy() const;
    // The name of the cat on the desktop; "your cat" when the store does not
    // know it.
    QString activeCatName() const;

    ComposerDrafts& drafts() { return drafts_; }
    CreateDraft& createDraft() { return createDraft_; }
    UndoManager& undoManager() { return undoManager_; }

    DesktopCatPort& desktopCat() const { return n_.desktopCat; }
    AgentSessionPort& session() const { return n_.session; }
    AccountService& account() const { return n_.account; }
    CatStore& store() const { return n_.store; }
    CatStudioPort& studio() const { return n_.studio; }
    ConversationStorePort& conversations() const { return n_.conversations; }
    ToastPort& toasts() const { return n_.toasts; }
    // A made cat fetched for the person and turned away, until the Cats tab says it.
    CatRefusalNotice& catRefusals() const { return *catRefusals_; }
    PermissionsMonitorPort& permissions() const { return n_.permissions; }

    // Sends the prompt, trimmed, to the agent in the chat (none: the open
    // chat, or a new one) and records it for that chat. False, changing
    // nothing, for a blank prompt, a busy agent, or a request that could not
    // go out (the session has said why in the reply).
    bool ask(const QString& prompt, const std::optional<QString>& conversation = std::nullopt);
    // What every chat surface's Stop does: the task cancelled, the cat
    // unpaused and any paw strike ended.
    void stopAsking();
    // Hides the chat and offers it back for as long as its undo toast lasts.
    void deleteChat(const QString& id);
    // Before the app quits: every deletion still held back goes to the
    // service at once; `settled` runs when the service has answered them all,
    // at once when none is pending.
    void flushChatDeletions(std::function<void()> settled);
    // Puts the open chat's title into editing on the Chats tab.
    void renameOpenChat();
    // A blank title changes nothing.
    void renameChat(const QString& id, const QString& title);
    // Selects the chat, when given, and the Chats tab.
    void openChats(const std::optional<QString>& conversation = std::nullopt);

    // The agent session's pose; refreshes the action rows too.
    void agentChanged(std::optional<AnimationName> state);
    // The reply so far; empty is none.
    void replyChanged(const QString& text);
    // The agent's socket opened, or failed to open or went.
    void linkChanged(bool open);
    // Rereads the sign-in state after anything that may have changed it. A
    // sign-out forgets what was the old account's: its chats, its cats in the
    // making and the draft of a new cat.
    void accountChanged();

    // Every way of signing in ends alike: the account state is read again,
    // the cat studio synchronised, the sheet closed and the person greeted,
    // then `done` runs. A failure reads the account state again (a token may
    // have been stored before the failing step) and reaches `done`.
    void logIn(const QString& email, const QString& password, SignInDone done);
    void signUp(const QString& email, const QString& password, const std::optional<QString>& name, SignInDone done);
    void signInWithGoogle(SignInDone done);
    // A "nemi://auth" callback: it finishes the Google sign-in this app
    // started and is still waiting for, and is ignored (false) otherwise.
    bool exchangeAuthCode(const QUrl& callback);

Q_SIGNALS:
    void pausedChanged();
    void soundChanged();
    void debugSurfacesChanged();
    void hopAroundChanged();
    void tossCatChanged();
    void catSizeChanged();
    void appearanceChanged();
    void computerControlChanged();
    void emailChanged();
    void signedInChanged();
    void creationOpenChanged();
    void replyTextChanged();
    void agentStateChanged();
    void serviceUnreachableChanged();
    void actionsChanged();
    void tabChanged();
    void showsOnboardingChanged();
    void showsSignInChanged();
    void pendingChatDeletesChanged();
    void renamingChatIDChanged();
    void searchFocusRequestsChanged();
    // After every change of any field.
    void changed();

private:
    // Stores the value; announces it when it differs.
    template <typename T>
    void update(T& field, T value, void (AppModel::*signal)());

    AccountService::Completion finishing(SignInDone done);
    void finishSignIn(const Result<AccountProfile, NemiAPI::Failure>& result, const SignInDone& done);

    Neighbours n_;
    AppearancePreference appearancePreference_;
    ApplyAppearance applyAppearance_;

    bool paused_ = false;
    bool sound_ = false;
    bool debugSurfaces_ = false;
    bool hopAround_ = false;
    bool tossCat_ = false;
    CatSize catSize_ = CatSize::regular;
    AppearanceChoice appearance_ = AppearanceChoice::system;
    bool computerControl_ = false;
    std::optional<QString> email_;
    bool signedIn_ = false;
    bool creationOpen_ = true;
    std::optional<QString> reply_;
    std::optional<AnimationName> agentState_;
    bool serviceUnreachable_ = false;
    std::vector<ActionLogEntry> actions_;
    HomeTab tab_ = HomeTab::cats;
    bool showsOnboarding_ = true;
    bool showsSignIn_ = false;
    std::optional<QString> renamingChatID_;
    unsigned searchFocusRequests_ = 0;

    ComposerDrafts drafts_;
    CreateDraft createDraft_;
    UndoManager undoManager_;
    ChatDeletions* deletions_;
    CatRefusalNotice* catRefusals_;
    // Counts readings of the sign-in state: a token read may run other
    // events, and a newer reading made meanwhile wins.
    std::uint64_t accountReadings_ = 0;
};

} // namespace nemi
