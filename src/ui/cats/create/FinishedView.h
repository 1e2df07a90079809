#pragma once

#include "cats/CatProfile.h"
#include "platform/Timers.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QWidget>

class QBoxLayout;

namespace nemi {

class AppModel;
class DesignContext;
class LiveCatStage;
class NemiCard;
class NemiChip;
class NemiPillButton;
class NemiSparkles;

// The Create tab's last screen, shown while the studio holds a finished
// cat: the new cat alive on its stage with a burst of sparkles, the news
// that it is ready, and the way on: "Adopt <name>" puts it on the desktop
// (the active cat, a toast, a second burst, and the desktop cat celebrating
// 0.7 s later) once its clips still read, busy while they are read, or
// says in a toast why not; "See
// my cats" goes to the Cats tab, "Make another" starts afresh. Side by side where the width allows, the stage above the
// words where it does not. Whether the cat is on the desktop is read from the store at every change.
class FinishedView final : public QWidget {
    Q_OBJECT

public:
    // How long after the view is made the first burst comes.
    static constexpr std::chrono::milliseconds firstBurst{300};

    // The model (its store, studio, toasts and desktop cat) outlives the view.
    FinishedView(const DesignContext& design, AppModel& model, const LiveCatEnvironment& environment, CatProfile cat,
        QWidget* parent = nullptr);
    ~FinishedView() override;

    const CatProfile& cat() const { return cat_; }
    bool onDesktop() const;
    bool isSideBySide() const;

    LiveCatStage& stage() const { return *stage_; }
    NemiSparkles& sparkles() const { return *sparkles_; }
    NemiChip& desktopChip() const { return *chip_; }
    NemiPillButton& primaryButton() const { return *primary_; }
    NemiPillButton& secondaryButton() const { return *secondary_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt();
    // The store put the cat on the desktop.
    void adopted();
    void seeMyCats();
    void makeAnother();
    void burst();
    void showWhereTheCatIs();
    void arrange();

    const DesignContext& design_;
    AppModel& model_;
    const CatProfile cat_;
    NemiCard* card_;
    QBoxLayout* sides_;
    LiveCatStage* stage_;
    NemiSparkles* sparkles_;
    NemiChip* chip_;
    NemiPillButton* primary_;
    NemiPillButton* secondary_;
    QWidget* buttons_;
    Timers::Token firstBurst_;
};

} // namespace nemi
