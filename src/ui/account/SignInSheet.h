#pragma once

#include <QDialog>

namespace nemi {

class AppModel;
class DesignContext;
class NemiPillButton;
class SignInView;

// The sign-in form in a sheet of its own, 480 wide and as tall as its form,
// window-modal over the window it is given: the plain backdrop, "Not now" in
// the top trailing corner and, below it, the form in a scroll view. The
// sheet grows with its form (the name field of a new account, a notice) and
// never shrinks while open, so it does not jump as the line under Sign in
// comes and goes. On a screen too short for the whole form the form is made
// compact (no mark, its rows closer); only where even that does not fit is
// the sheet cut to the screen, its scroll bar showing. Its title names what
// the form does now.
// "Not now" and Escape dismiss it; a sign-in from the form closes it, and so
// does becoming signed in by another road while it is open (the browser's
// callback of a Google sign-in started elsewhere). While a flow of its own form runs, that flow's end
// decides: a success closes it, a failure keeps it open to say why. Its
// dismissal clears the model's showsSignIn.
class SignInSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    SignInSheet(AppModel& model, const DesignContext& design, bool firstRun, QWidget* parent = nullptr);

    SignInView& view() const { return *view_; }
    NemiPillButton& notNowButton() const { return *notNow_; }

    // Closes the sheet; one that is closing already stays as it is.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void placeNotNow();
    // As tall as the form needs, up to what the screen has room for.
    void fitToForm();

    AppModel& model_;
    SignInView* view_;
    NemiPillButton* notNow_;
    QWidget* page_ = nullptr;
    // Where what scrolls begins, below "Not now".
    int band_ = 0;
};

} // namespace nemi
