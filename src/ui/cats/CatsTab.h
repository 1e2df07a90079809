#pragma once

#include "cats/CatProfile.h"
#include "core/cats/CatsTabRules.h"
#include "model/CatPreview.h"
#include "ui/cats/CatLooks.h"
#include "ui/design/NemiConfirmation.h"
#include "ui/livecat/LiveCatStage.h"

#include <QPointer>
#include <QWidget>

#include <optional>


class QScrollArea;
class QStackedLayout;
class QHBoxLayout;

namespace nemi {

class AppModel;
class CatCard;
class CatGrid;
class DesignContext;
class NemiBadge;
class NemiEmptyState;
class PreviewHero;

// The Cats tab of the home window: the cats installed on this computer,
// one of them large in the preview and all of them as cards in a grid
// closed by the new-cat tile; an empty state while there are none. A card
// previews its cat; adopting makes a cat the desktop cat (once the desktop
// draws it: a toast, a burst of sparkles over the preview, and the desktop
// cat celebrating 0.7 s later), or says in a toast why a made cat whose
// clips no longer play stays off it, the preview's adopt button and the
// cat's card showing it is getting ready while its clips are checked and it
// is drawn; a made cat fetched for the person and turned away (its clips
// won't play, say) is said in a toast too, as soon as the tab is on screen;
// deleting a cat the person made asks first, then moves the preview off it
// and tells whether it went. It redraws on every change of the store's cats,
// active cat or cat on the desktop, and of whether making cats is open.
class CatsTab final : public QWidget {
    Q_OBJECT

public:
    // What the hosting window hands the tab; all of it outlives the tab.
    struct Host {
        // Its store, toasts, desktop cat, selected tab and whether making
        // cats is open.
        AppModel& model;
        // The previewed cat, which the host keeps while the tab comes and
        // goes, started at the store's active cat.
        CatPreview& preview;
        CatStageFactory makeStage;
        CatLooks looks;
    };

    CatsTab(const DesignContext& design, Host host, QWidget* parent = nullptr);
    ~CatsTab() override;

    // The cat in the preview; none without cats.
    std::optional<CatProfile> previewCat() const;
    int adoptions() const { return adoptions_; }
    const std::optional<CatProfile>& confirmDelete() const { return confirmDelete_; }

    // None while there are no cats, when the empty state shows.
    PreviewHero* hero() const { return hero_; }
    CatGrid* grid() const { return cats_ ? grid_ : nullptr; }
    NemiBadge* badge() const { return badge_; }
    // None while there are cats.
    NemiEmptyState* emptyState() const { return cats_ ? nullptr : empty_; }
    // The delete confirmation while it is open.
    NemiConfirmation* confirmation() const { return confirmation_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    // The motion of the preview's last change.
    const std::optional<MotionCurve>& lastMotion() const { return lastMotion_; }

    // What the preview and the cards call.
    void select(const CatProfile& cat);
    void adopt(const CatProfile& cat);
    void askToDelete(const CatProfile& cat);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(CatsTabRules::Change change);
    // Which cats the store is checking to put on the desktop.
    void showAdopting();
    // Has the grid make the cards now in view.
    void revealCards();
    void showEmptyState();
    void showBadge(std::size_t count);
    // The store put the cat on the desktop.
    void adopted(const CatProfile& cat);
    // Why a cat is not where the person asked for it, in a toast.
    void warn(const QString& sentence);
    // Says a made cat fetched and turned away, once the tab is on screen.
    void sayRefusal();
    void answered(bool deleteIt);
    void deleteCat(const CatProfile& cat);
    CatCard* makeCard(const CatProfile& cat, QWidget* parent);
    bool reducesMotion() const;

    const DesignContext& design_;
    AppModel& model_;
    CatPreview& preview_;
    CatStageFactory makeStage_;
    const CatLooks looks_;
    std::optional<CatProfile> confirmDelete_;
    int adoptions_ = 0;
    bool cats_ = false;
    QStackedLayout* pages_;
    QScrollArea* scroll_;
    QWidget* page_;
    PreviewHero* hero_ = nullptr;
    QHBoxLayout* header_;
    NemiBadge* badge_ = nullptr;
    CatGrid* grid_;
    QWidget* emptyPage_ = nullptr;
    NemiEmptyState* empty_ = nullptr;
    std::optional<bool> emptyOffersNewCat_;
    QPointer<NemiConfirmation> confirmation_;
    std::optional<MotionCurve> lastMotion_;
};

} // namespace nemi
