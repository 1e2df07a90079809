#pragma once

#include <QWidget>

namespace nemi {

class AppModel;
class DesignContext;
class NemiPillButton;
class NemiText;

// The strip over the Cats tab that asks a signed-out person to sign in: the
// happy mark, "Sign in to chat with" the desktop cat's name (and "make new
// cats" while that is open), and "Sign in", which opens the sign-in sheet
// unless onboarding is on screen. Its words follow the model as it changes.
class SignInBanner final : public QWidget {
    Q_OBJECT

public:
    SignInBanner(AppModel& model, const DesignContext& design, QWidget* parent = nullptr);

    NemiText& text() const { return *text_; }
    NemiPillButton& signInButton() const { return *button_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QMargins room() const;

    AppModel& model_;
    const DesignContext& design_;
    NemiText* text_;
    NemiPillButton* button_;
};

} // namespace nemi
