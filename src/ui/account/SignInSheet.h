#pragma once

#include <QDialog>

namespace nemi {

class AppModel;
class DesignContext;
class NemiPillButton;
class SignInView;

// The sign-in form in a sheet of its own, 480 by 600, window-modal over the
// window it is given: the plain backdrop, "Not now" in the top trailing
// corner and, below it, the form in a scroll view whose bar shows while the
// form is taller than the sheet. Its title names what the form does now.
// "Not now" and Escape dismiss it; a sign-in from the form closes it, and so
// does becoming signed in by another road while it is open (the browser's
// callback of a Google sign-in started elsewhere). While a flow of its own form runs, that flow's end
// decides: a success closes it, a failure keeps it open to say why. Its
// dismissal clears the model's showsSignIn.
class SignInSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{480, 600};

    SignInSheet(AppModel& model, const DesignContext& design, bool firstRun, QWidget* parent = nullptr);

    SignInView& view() const { return *view_; }
    NemiPillButton& notNowButton() const { return *notNow_; }

    // Closes the sheet; one that is closing already stays as it is.
    void dismiss();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNotNow();

    AppModel& model_;
    SignInView* view_;
    NemiPillButton* notNow_;
};

} // namespace nemi
