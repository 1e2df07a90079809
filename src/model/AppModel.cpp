#include "model/AppModel.h"

#include "cats/CatStore.h"
#include "model/ActiveCatReloads.h"
#include "model/CatRefusalNotice.h"
#include "model/ChatDeletions.h"
#include "model/ModelLog.h"
#include "model/ports/AgentSessionPort.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/ConversationStorePort.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/ToastPort.h"
#include "platform/SettingsStore.h"
#include "platform/UserSettings.h"
#include "service/TokenStore.h"

#include <QPointer>

namespace nemi {

const QString AppModel::kHomeTabKey = QStringLiteral("nemi.homeTab");
const QString AppModel::kOnboardingCompletedKey = QStringLiteral("nemi.onboarding.completed");

AppModel::AppModel(Neighbours neighbours, AppearancePreference appearancePreference, ApplyAppearance applyAppearance,
    QObject* parent)
    : QObject(parent)
    , n_(neighbours)
    , appearancePreference_(appearancePreference)
    , applyAppearance_(std::move(applyAppearance))
    , deletions_(new ChatDeletions(n_.conversations, n_.toasts, undoManager_, this))
    , catRefusals_(new CatRefusalNotice(*this))
{
    // First, before anything can call back: reading the token may run other events.
    signedIn_ = n_.tokens.token().has_value();
    const std::optional<HomeTab> storedTab = fromRaw<HomeTab>(n_.defaults.value(kHomeTabKey).toString());
    tab_ = storedTab.value_or(signedIn_ ? HomeTab::chats : HomeTab::cats);
    showsOnboarding_ = !n_.defaults.value(kOnboardingCompletedKey).toBool();

    computerControl_ = UserSettings::computerControlEnabled.read(n_.defaults);
    hopAround_ = UserSettings::hopAround.read(n_.defaults);
    tossCat_ = UserSettings::tossCat.read(n_.defaults);
    catSize_ = n_.desktopCat.catSize();

    appearance_ = appearancePreference_.choice();
    if (applyAppearance_) {
        applyAppearance_(appearance_);
    }

    if (const auto& profile = n_.account.profile()) {
        email_ = profile->email;
    }
    actions_ = n_.session.actionLogRows();

    new ActiveCatReloads(n_.store, n_.desktopCat, n_.toasts, this);

    creationOpen_ = Catalog::creationOpen(n_.studio.catalog());
    connect(&n_.studio, &CatStudioPort::catalogChanged, this,
        [this] { update(creationOpen_, Catalog::creationOpen(n_.studio.catalog()), &AppModel::creationOpenChanged); });
    connect(deletions_, &ChatDeletions::pendingChanged, this, [this] {
        Q_EMIT pendingChatDeletesChanged();
        Q_EMIT changed();
    });
}

AppModel::~AppModel() = default;

template <typename T>
void AppModel::update(T& field, T value, void (AppModel::*signal)())
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
}

void AppModel::setPaused(bool paused)
{
    n_.desktopCat.setPaused(paused);
    update(paused_, paused, &AppModel::pausedChanged);
}

void AppModel::setSound(bool sound)
{
    n_.desktopCat.setSoundEnabled(sound);
    update(sound_, sound, &AppModel::soundChanged);
}

void AppModel::setDebugSurfaces(bool shows)
{
    n_.desktopCat.setShowsDebugSurfaces(shows);
    update(debugSurfaces_, shows, &AppModel::debugSurfacesChanged);
}

void AppModel::setHopAround(bool hops)
{
    UserSettings::hopAround.write(n_.defaults, hops);
    update(hopAround_, hops, &AppModel::hopAroundChanged);
}

void AppModel::setTossCat(bool tosses)
{
    UserSettings::tossCat.write(n_.defaults, tosses);
    n_.desktopCat.setReleaseMode(tosses ? ReleaseMode::toss : ReleaseMode::stay);
    update(tossCat_, tosses, &AppModel::tossCatChanged);
}

void AppModel::setCatSize(CatSize size)
{
    n_.desktopCat.setCatSize(size);
    update(catSize_, size, &AppModel::catSizeChanged);
}

void AppModel::setAppearance(AppearanceChoice choice)
{
    appearancePreference_.defaults().setValue(AppearancePreference::kKey, rawValue(choice));
    if (applyAppearance_) {
        applyAppearance_(choice);
    }
    update(appearance_, choice, &AppModel::appearanceChanged);
}

void AppModel::setComputerControl(bool allowed)
{
    UserSettings::computerControlEnabled.write(n_.defaults, allowed);
    update(computerControl_, allowed, &AppModel::computerControlChanged);
}

void AppModel::setTab(HomeTab tab)
{
    n_.defaults.setValue(kHomeTabKey, rawValue(tab));
    update(tab_, tab, &AppModel::tabChanged);
}

void AppModel::setShowsOnboarding(bool shows)
{
    update(showsOnboarding_, shows, &AppModel::showsOnboardingChanged);
}

void AppModel::setShowsSignIn(bool shows)
{
    update(showsSignIn_, shows, &AppModel::showsSignInChanged);
}

const std::set<QString>& AppModel::pendingChatDeletes() const
{
    return deletions_->pending();
}

void AppModel::setRenamingChatID(const std::optional<QString>& id)
{
    update(renamingChatID_, id, &AppModel::renamingChatIDChanged);
}

void AppModel::requestSearchFocus()
{
    update(searchFocusRequests_, searchFocusRequests_ + 1, &AppModel::searchFocusRequestsChanged);
}

bool AppModel::agentBusy() const
{
    return agentState_ == AnimationName::thinking || agentState_ == AnimationName::working
        || agentState_ == AnimationName::waitingApproval;
}

QString AppModel::activeCatName() const
{
    if (const auto cat = n_.store.cat(n_.store.shownID())) {
        return cat->name;
    }
    return QStringLiteral("your cat");
}

bool AppModel::ask(const QString& prompt, const std::optional<QString>& conversation)
{
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty() || agentBusy()) {
        return false;
    }
    const std::optional<QString> target = conversation ? conversation : n_.conversations.currentConversationID();
    const QString task = n_.session.start(trimmed, target);
    // The session reports its pose directly: a request that could not go out
    // shows here as confused, with the session's own words in the reply.
    if (agentState_ == AnimationName::confused) {
        return false;
    }
    n_.conversations.taskStarted(task, trimmed, target);
    return true;
}

void AppModel::stopAsking()
{
    n_.session.cancel();
    setPaused(false);
    n_.desktopCat.cancelStrike(StrikeOutcome::cancelled);
}

void AppModel::deleteChat(const QString& id)
{
    deletions_->deleteChat(id);
}

void AppModel::flushChatDeletions(std::function<void()> settled)
{
    deletions_->flush(std::move(settled));
}

void AppModel::renameOpenChat()
{
    const std::optional<QString> open = n_.conversations.currentConversationID();
    if (!open) {
        return;
    }
    setTab(HomeTab::chats);
    setRenamingChatID(open);
}

void AppModel::renameChat(const QString& id, const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    n_.conversations.rename(id, trimmed, [] {});
}

void AppModel::openChats(const std::optional<QString>& conversation)
{
    if (conversation) {
        n_.conversations.setCurrentConversationID(conversation);
    }
    setTab(HomeTab::chats);
}

void AppModel::agentChanged(std::optional<AnimationName> state)
{
    update(agentState_, state, &AppModel::agentStateChanged);
    update(actions_, n_.session.actionLogRows(), &AppModel::actionsChanged);
}

void AppModel::clearActions()
{
    n_.session.clearActionLog();
    update(actions_, {}, &AppModel::actionsChanged);
}

void AppModel::linkChanged(bool open)
{
    if (serviceUnreachable_ == open) {
        qCDebug(modelLog) << (open ? "the service is in reach" : "the service is out of reach");
    }
    update(serviceUnreachable_, !open, &AppModel::serviceUnreachableChanged);
}

void AppModel::replyChanged(const QString& text)
{
    update(reply_, text.isEmpty() ? std::nullopt : std::optional<QString>(text), &AppModel::replyTextChanged);
}

void AppModel::accountChanged()
{
    const std::uint64_t reading = ++accountReadings_;
    const bool hasToken = n_.tokens.token().has_value();
    if (reading != accountReadings_) {
        return;
    }
    const bool signedOut = signedIn_ && !hasToken;
    if (signedIn_ != hasToken) {
        qCDebug(modelLog) << (hasToken ? "signed in" : "signed out: the token store holds no token");
    }
    update(signedIn_, hasToken, &AppModel::signedInChanged);
    if (signedOut) {
        // The next account must not see this one's chats, cats in the
        // making or draft of a new cat.
        n_.conversations.clear();
        n_.studio.signedOut();
        createDraft_ = CreateDraft{};
    }
    if (!hasToken) {
        update(email_, std::optional<QString>(), &AppModel::emailChanged);
        return;
    }
    // Signed in with no profile yet: the address shown before stays.
    const auto& profile = n_.account.profile();
    if (profile && profile->email) {
        update(email_, profile->email, &AppModel::emailChanged);
    }
}

void AppModel::logIn(const QString& email, const QString& password, SignInDone done)
{
    n_.account.logIn(email, password, finishing(std::move(done)));
}

void AppModel::signUp(const QString& email, const QString& password, const std::optional<QString>& name,
    SignInDone done)
{
    n_.account.signUp(email, password, name, finishing(std::move(done)));
}

void AppModel::signInWithGoogle(SignInDone done)
{
    n_.account.signInWithGoogle(finishing(std::move(done)));
}

bool AppModel::exchangeAuthCode(const QUrl& callback)
{
    return n_.account.handleAuthCallback(callback);
}

AccountService::Completion AppModel::finishing(SignInDone done)
{
    QPointer<AppModel> self(this);
    return [self, done = std::move(done)](Result<AccountProfile, NemiAPI::Failure> result) {
        if (self) {
            self->finishSignIn(result, done);
        }
    };
}

void AppModel::finishSignIn(const Result<AccountProfile, NemiAPI::Failure>& result, const SignInDone& done)
{
    if (!result) {
        // A sign-in whose profile read failed has stored its token all the
        // same: the app must not show signed out over it.
        accountChanged();
        done(std::unexpected(result.error()));
        return;
    }
    accountChanged();
    n_.studio.sync();
    setShowsSignIn(false);
    NemiToastMessage greeting;
    greeting.text = QStringLiteral("You're signed in.");
    greeting.systemImage = QStringLiteral("checkmark.circle.fill");
    greeting.tone = NemiTone::success;
    n_.toasts.show(std::move(greeting));
    done({});
}

} // namespace nemi
