#pragma once

#include "cats/CatProfile.h"
#include "core/cats/CatAbilities.h"
#include "core/design/NemiMotion.h"
#include "ui/design/MotionTimeline.h"
#include "ui/livecat/LiveCatStage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace nemi {

class DesignContext;
class LookCrossfade;
class NemiCard;
class NemiChip;
class NemiIconButton;
class NemiPillButton;
class NemiSparkles;
class NemiText;
class TransitionEffect;
struct CatLooks;

// The Cats tab's large card of one cat: the cat alive on its stage with a
// burst of sparkles at every adoption, and beside it (or under it, where the
// card is narrower than 664 inside) its name, a trash button for a cat the
// person made, its tagline, what it can do as chips, how to make it react,
// and either "On your desktop" or the button that adopts it. Its abilities
// are looked up when a cat comes into it; a new cat's details fade in with
// the motion the tab gives, and the adopt button and the chip cross-fade
// along it as the cat goes onto the desktop or leaves it; the button shows
// its spinner while the cat's clips are checked on the way there. The motions run
// on the design's timers.
class PreviewHero final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> adopt;
        std::function<void()> remove;
    };

    // The looks outlive the card.
    PreviewHero(const DesignContext& design, const CatLooks& looks, CatStageFactory makeStage, CatProfile cat,
        bool active, int adoptions, Actions actions, QWidget* parent = nullptr);
    ~PreviewHero() override;

    const CatProfile& cat() const { return cat_; }
    bool isActive() const { return active_; }
    // Shows another cat, or this one changed, its details moving in with the motion.
    void setCat(CatProfile cat, bool active, const MotionCurve& motion);
    // How far a new cat's details have faded in, from 0 to 1.
    double detailsOpacity() const;
    // The old look of the details while a change of this cat fades, else null.
    const QWidget* fadingLook() const;
    // Each new count bursts the sparkles once.
    void setAdoptions(int adoptions);
    // The adopt button is busy while the store checks the cat's clips.
    void setAdopting(bool adopting);

    bool isSideBySide() const;
    const CatAbilities& abilities() const { return abilities_; }
    QWidget& stage() const { return *stage_; }
    NemiSparkles& sparkles() const { return *sparkles_; }
    NemiText& title() const { return *name_; }
    NemiText& tagline() const { return *tagline_; }
    QStringList chipTitles() const;
    NemiText& hint() const { return *hint_; }
    // None for a built-in cat.
    NemiIconButton* trashButton() const { return trash_; }
    // None while the cat is on the desktop, when the chip shows instead.
    NemiPillButton* adoptButton() const { return active_ ? nullptr : adopt_; }
    NemiChip& desktopChip() const { return *desktopChip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeTrash();
    void placeStage();
    void showDetails();
    void arrange();

    const DesignContext& design_;
    const CatLooks& looks_;
    CatStageFactory makeStage_;
    CatProfile cat_;
    bool active_;
    Actions actions_;
    CatAbilities abilities_;
    NemiCard* card_;
    QBoxLayout* sides_;
    QWidget* stage_ = nullptr;
    NemiSparkles* sparkles_ = nullptr;
    QWidget* details_;
    TransitionEffect* fade_;
    MotionTimeline fading_;
    std::unique_ptr<LookCrossfade> look_;
    NemiText* name_;
    QHBoxLayout* titleRow_;
    QSpacerItem* trashRoom_;
    NemiIconButton* trash_ = nullptr;
    NemiText* tagline_;
    QWidget* chips_;
    NemiText* hint_;
    NemiChip* desktopChip_;
    NemiPillButton* adopt_;
};

} // namespace nemi
