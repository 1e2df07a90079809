#pragma once

#include "core/Result.h"
#include "service/NemiAPI.h"
#include "service/TokenStore.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

// The signed-in user as last loaded.
struct AccountProfile {
    QString id;
    std::optional<QString> email;

    bool operator==(const AccountProfile&) const = default;
};

// Every account flow against the service. Signed in means the token store
// holds a token; this service writes it after a sign-in and clears it on
// sign-out. A sign-in whose token the store did not keep fails, with the
// keyring's refusal as its failure, and stores nothing. Completions run on
// the GUI thread, exactly once.
class AccountService : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(Result<AccountProfile, NemiAPI::Failure>)>;
    // Shows a page in the user's browser.
    using BrowserOpener = std::function<void(const QUrl&)>;

    // How long a Google sign-in waits for its "nemi://auth" callback.
    static constexpr std::chrono::minutes googleSignInTimeout{10};
    // A token save that has not answered after this waits on the keyring's
    // own prompt to the person (a new keyring's password, an unlock): a
    // keyring that needs none answers within a few hundredths of a second.
    static constexpr std::chrono::milliseconds keyringPromptAfter{700};

    // Loads the profile at once when a token is already stored.
    AccountService(NemiAPI api, BrowserOpener openBrowser,
        std::chrono::milliseconds googleTimeout = googleSignInTimeout, QObject* parent = nullptr);

    const std::optional<AccountProfile>& profile() const { return m_profile; }
    // A sign-in's token is being saved and the keyring has not answered
    // within keyringPromptAfter: it is asking the person something.
    bool waitingForKeyring() const { return m_keyringWaits > 0; }

    // Called after every successful sign-in and at the end of every sign-out.
    std::function<void()> onSession;

    void signUp(const QString& email, const QString& password, const std::optional<QString>& name, Completion done);
    void logIn(const QString& email, const QString& password, Completion done);

    // Opens the service's Google page in the browser and waits for the
    // "nemi://auth" callback that the app shell hands to handleAuthCallback.
    void signInWithGoogle(Completion done);
    // Exchanges the callback's code, but only for a Google sign-in this app
    // started and that is still waiting; any other callback is ignored and
    // answers false.
    bool handleAuthCallback(const QUrl& callback);
    // Ends a waiting Google sign-in as cancelled.
    void cancelGoogleSignIn();

    void signOut();
    // Reloads the profile; failures change nothing and are not reported.
    void refresh();

    // Opens a URL with xdg-open, the desktop's own choice of browser.
    static void openWithXdgOpen(const QUrl& url);

Q_SIGNALS:
    void waitingForKeyringChanged();

private:
    struct PendingGoogleSignIn {
        Completion done;
        QDeadlineTimer deadline;
    };

    static NemiAPI::Failure googleFailure(const QString& message) { return NemiAPI::Failure{message, 0, std::nullopt}; }

    // Stores the token of a successful sign-in, then loads the profile.
    void finishSignIn(Result<SignIn, NemiAPI::Failure> signIn, Completion done);
    void tokenSaved(TokenSave outcome, const Completion& done);
    void setKeyringWaits(int waits);
    void load(Completion done);
    void endGoogleSignIn(const NemiAPI::Failure& failure);

    NemiAPI m_api;
    BrowserOpener m_openBrowser;
    std::chrono::milliseconds m_googleTimeout;
    std::optional<AccountProfile> m_profile;
    std::optional<PendingGoogleSignIn> m_google;
    QTimer m_googleTimer;
    // Token saves past keyringPromptAfter and not yet answered.
    int m_keyringWaits = 0;
};

} // namespace nemi
