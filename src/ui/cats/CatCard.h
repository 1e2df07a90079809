#pragma once

#include "cats/CatProfile.h"
#include "core/cats/CatAbilities.h"
#include "core/design/NemiMotion.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace nemi {

class DesignContext;
class LookCrossfade;
class MotionValue;
class NemiCardButton;
class NemiChip;
class NemiText;
struct CatLooks;

// One cat of the Cats tab's grid: its picture on the cat-stage gradient (a
// sleepy mark until it has one), its name, its tagline on two lines always
// and a chip that says whether it is on the desktop, getting ready to go
// there (its clips being checked), previewed or neither.
// The whole card is a button that previews the cat; a secondary click
// offers adopting it (not when it is on the desktop) and deleting it (only a
// cat the person made). Its picture and abilities are looked up once, when
// the card is made, which the grid does as the card first comes into view
// (a picture read from a movie, which comes later, once it comes); the
// picture fades in over the mark as the card first shows. Hovered, the
// picture grows a little on the press spring (not under reduced motion); a
// change of state cross-fades along the motion of what changed it.
class CatCard final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> select;
        std::function<void()> adopt;
        std::function<void()> remove;
    };

    // The looks outlive the card.
    CatCard(const DesignContext& design, const CatLooks& looks, CatProfile cat, bool selected, bool active,
        Actions actions, QWidget* parent = nullptr);
    ~CatCard() override;

    const CatProfile& cat() const { return cat_; }
    bool isSelected() const { return selected_; }
    bool isActive() const { return active_; }
    void setState(bool selected, bool active, const MotionCurve& motion);
    // While the store checks the cat's clips to put it on the desktop.
    void setAdopting(bool adopting);
    bool isAdopting() const { return adopting_; }
    // The same cat with a changed profile (its name, say).
    void setCat(CatProfile cat);

    bool hasPicture() const { return thumbnail_.has_value(); }
    const CatAbilities& abilities() const { return abilities_; }
    bool isHovering() const { return hovering_; }
    // The picture's scale now: larger while hovered, never under reduced motion.
    double pictureScale() const;
    // How far the picture has faded in over the mark, from 0 to 1.
    double pictureOpacity() const;
    // The old look while a change of state fades, else null.
    const QWidget* fadingLook() const;

    NemiCardButton& button() const { return *button_; }
    NemiText& tagline() const { return *tagline_; }
    NemiChip& chip() const { return *chip_; }
    // The context menu's items as they stand; the caller owns the menu.
    std::unique_ptr<QMenu> makeMenu();
    QString accessibleLabel() const;
    // The room around the card's paper kept for its shadow and focus ring.
    QMargins paperMargins() const;
    void adopt() const { actions_.adopt(); }

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Thumb;

    void look();
    void showState();
    void showTexts();

    const DesignContext& design_;
    const CatLooks& looks_;
    CatProfile cat_;
    bool selected_;
    bool active_;
    bool adopting_ = false;
    Actions actions_;
    std::optional<QImage> thumbnail_;
    CatAbilities abilities_;
    bool hovering_ = false;
    QVBoxLayout* column_;
    Thumb* thumb_;
    NemiText* name_;
    NemiText* tagline_;
    NemiChip* chip_ = nullptr;
    NemiCardButton* button_;
    std::unique_ptr<MotionValue> hoverScale_;
    std::unique_ptr<MotionValue> pictureIn_;
    std::unique_ptr<LookCrossfade> look_;
};

} // namespace nemi
