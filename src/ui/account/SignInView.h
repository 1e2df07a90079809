#pragma once

#include "core/account/SignInFailure.h"
#include "core/account/SignInForm.h"
#include "model/AppModel.h"
#include "platform/Timers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace nemi {

class DesignContext;
class EntranceMotion;
class NemiDisabled;
class NemiMark;
class NemiPillButton;
class NemiPillField;
class NemiText;
class PasswordRuleChip;
class StatusNoticePill;
class VisualColumnLayout;

// The app's one sign-in screen: a form that signs in with an e-mail address
// and a password or creates an account, and the road through Google. It does
// no networking: it checks the form by its rules, hands it to the model's
// sign-in operations, and then either plays the success haptic and calls
// onSignedIn, or shows what went wrong in a notice (announced to screen
// readers) and moves the keyboard to the field to fix. While the keyring
// asks the person something before it keeps the token, a notice says that
// Nemi waits for it. One flow at a time:
// while one runs, the fields and buttons are disabled and its button shows
// that it is busy. A Google sign-in waits for the browser, which cannot say
// that its tab was closed, so a "Cancel" beside it ends the wait.
//
// The standard style, in the sheet, has a header with the brand mark; the
// embedded style, in the onboarding card, is compact and has none. A
// standard form made compact, for a screen too short for it whole, leaves
// the mark out and sets its rows as close as the embedded style does.
// Autofocus and refocus run on the design's timers and end with the view.
// Everything typed lives as long as the view. GUI thread only.
class SignInView final : public QWidget {
    Q_OBJECT

public:
    enum class Style { standard, embedded };
    enum class Busy { email, google };

    struct Options {
        Style style = Style::standard;
        // The header greets a new user instead of naming the mode.
        bool firstRun = false;
        // Puts the keyboard in the e-mail field shortly after it shows.
        bool autofocus = false;
        // The side of the header's mark.
        int markSize = 88;
        std::function<void()> onSignedIn;
    };

    // How long after it shows the e-mail field takes the keyboard.
    static constexpr std::chrono::milliseconds autofocusDelay{120};

    static QString waitingForKeyringText()
    {
        return QStringLiteral("Nemi is waiting for your keyring. Answer its window to finish signing in.");
    }

    SignInView(AppModel& model, const DesignContext& design, Options options, QWidget* parent = nullptr);
    ~SignInView() override;

    const SignInForm& form() const { return form_; }
    std::optional<Busy> busy() const { return busy_; }
    const std::optional<QString>& failure() const { return failure_; }

    // Its parts, for the window that holds it.
    NemiMark* mark() const { return mark_; }
    NemiText* title() const { return title_; }
    NemiPillButton& googleButton() const { return *google_; }
    NemiPillButton& cancelGoogleButton() const { return *cancelGoogle_; }
    NemiPillField& nameField() const { return *name_; }
    NemiPillField& emailField() const { return *email_; }
    NemiPillField& passwordField() const { return *password_; }
    PasswordRuleChip& passwordRule() const { return *rule_; }
    StatusNoticePill& notice() const { return *notice_; }
    StatusNoticePill& keyringNotice() const { return *keyringNotice_; }
    NemiDisabled& primary() const { return *primary_; }
    NemiPillButton& primaryButton() const { return *primaryButton_; }
    NemiPillButton& modeButton() const { return *mode_; }
    // The room the view keeps around what it draws, for its controls'
    // shadows and rings: a host insets it so much less.
    QMargins room() const;
    // Leaves out the mark and draws the rows closer, or brings them back.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

    // Where the name field and the notice are going.
    bool showsName() const;
    bool showsNotice() const;
    bool showsKeyringWait() const;

    // Scrolls the area the view scrolls in, once the page has taken its new
    // height, so that the primary button shows and then the notice showing
    // above it, with room below; where both do not fit, the notice wins. For
    // a host to call on noticeShown.
    void bringNoticeIntoSight(QScrollArea& area);

    // The primary button and Return in the password field.
    void submit();
    // The Google button.
    void signInWithGoogle();
    // The mode switch.
    void switchMode();

Q_SIGNALS:
    // A failure notice has come in, so a view that scrolls can bring it in
    // sight.
    void noticeShown();
    // The form switched between signing in and creating an account.
    void modeChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader(VisualColumnLayout& column);
    void buildFields(VisualColumnLayout& column);
    void buildButtons(VisualColumnLayout& column);
    // The completion of a flow; the road it took picks some of the words.
    AppModel::SignInDone finish(bool viaGoogle);
    void refocus(std::optional<SignInFailure::Field> field);
    void focus(NemiPillField& field);
    // Brings every part in line with the form, the flow and the failure.
    void apply(bool animated);

    AppModel& model_;
    const DesignContext& design_;
    Options options_;

    SignInForm form_;
    std::optional<Busy> busy_;
    std::optional<QString> failure_;

    NemiMark* mark_ = nullptr;
    NemiText* title_ = nullptr;
    NemiPillButton* google_ = nullptr;
    NemiPillButton* cancelGoogle_ = nullptr;
    class GoogleRow;
    GoogleRow* googleRow_ = nullptr;
    NemiPillField* name_ = nullptr;
    NemiPillField* email_ = nullptr;
    NemiPillField* password_ = nullptr;
    PasswordRuleChip* rule_ = nullptr;
    StatusNoticePill* notice_ = nullptr;
    StatusNoticePill* keyringNotice_ = nullptr;
    NemiPillButton* primaryButton_ = nullptr;
    NemiDisabled* primary_ = nullptr;
    NemiPillButton* mode_ = nullptr;
    std::unique_ptr<EntranceMotion> nameMotion_;
    std::unique_ptr<EntranceMotion> noticeMotion_;
    std::unique_ptr<EntranceMotion> keyringMotion_;

    bool compact_ = false;
    bool shownOnce_ = false;
    std::optional<Timers::Token> autofocus_;
    std::optional<Timers::Token> refocus_;
};

} // namespace nemi
