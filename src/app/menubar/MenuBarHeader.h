#pragma once

#include "core/app/MenuBarStatus.h"

#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class NemiMark;
class NemiPillButton;
class NemiText;

// The top of the tray menu: the mark in the status's face, the account's
// address (or "Nemi") over the status sentence, and while signed out a
// "Sign in" button, on an elevated card as wide as the menu (at least
// `narrowest`). Screen readers enter it as one group; the mark is
// decoration.
class MenuBarHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int narrowest = 296;

    MenuBarHeader(const DesignContext& design, std::function<void()> onSignIn, QWidget* parent = nullptr);

    void setStatus(const MenuBarStatus& status);

    // Signed out, it shows the "Sign in" button.
    bool offersSignIn() const;

    // The height the header needs at its width.
    int fittingHeight() const;

    const NemiMark& mark() const { return *mark_; }
    const NemiText& title() const { return *title_; }
    const NemiText& sentence() const { return *sentence_; }
    NemiPillButton& signInButton() const { return *signIn_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The menu gave it a width at which it needs another height.
    void fittingHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A click on the card is taken here, so that the menu neither closes
    // nor runs the header's item for it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRect mark;
        QRect title;
        QRect sentence;
        QRect button;
        int height = 0;
    };
    Layout layOut() const;
    void placeChildren();

    const DesignContext& design_;
    NemiMark* mark_;
    NemiText* title_;
    NemiText* sentence_;
    NemiPillButton* signIn_;
};

} // namespace nemi
