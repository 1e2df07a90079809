#pragma once

#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiPillButton;

// What the Chats tab shows while signed out: a card that asks the person to
// sign in to chat with the cat.
class SignedOutCard final : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString catName;
        // Making new cats is open: the card says so.
        bool creationOpen = true;
        std::function<void()> signIn;
    };

    SignedOutCard(const DesignContext& design, Content content, QWidget* parent = nullptr);

    NemiPillButton* signInButton() const { return button_; }

private:
    NemiPillButton* button_;
};

} // namespace nemi
