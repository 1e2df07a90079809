#pragma once

#include "core/protocol/CatJob.h"
#include "ui/design/NemiConfirmation.h"

#include <QPointer>
#include <QWidget>

#include <map>


namespace nemi {

class CatReadyNotifier;
class CatStudioPort;
class DesignContext;
class ImageLoader;
class NemiDisabled;
class NemiPillButton;
class NemiText;
class PoseTile;

// The Create tab's second step: the drawn poses as a grid of tiles, each
// redrawable once its drawing has settled, and "Bring it to life", held
// with its reason until every pose is done and the job is in review, and
// disabled (without a reason) while the studio is busy. "Start over" asks
// first; confirmed, the ready note is disarmed before the studio drops the
// job. Everything shown follows the job the tab hands in and the studio's
// busy sentence.
class PosesView final : public QWidget {
    Q_OBJECT

public:
    // Tiles reach at least this wide and at most that wide, this far apart.
    static constexpr double tileMinimum = 140;
    static constexpr double tileMaximum = 180;
    static constexpr double tileSpacing = 12;

    // The studio, the notifier and the loader outlive the view.
    PosesView(const DesignContext& design, CatStudioPort& studio, CatReadyNotifier& notifier, ImageLoader& previews,
        const CatJob& job, QWidget* parent = nullptr);

    const CatJob& job() const { return job_; }
    // A newer state of the job: tiles of the same pose are kept (and their
    // pictures with them), new poses gain tiles, gone ones lose theirs.
    void setJob(const CatJob& job);

    // The tiles in the job's order.
    std::vector<PoseTile*> tiles() const;
    int columnCount() const { return columns_; }
    NemiPillButton& startOverButton() const { return *startOver_; }
    NemiPillButton& bringToLifeButton() const { return *bringToLife_; }
    const NemiDisabled& bringToLife() const { return *held_; }
    const NemiText& drawnCount() const { return *count_; }
    // The busy sentence, shown only while the studio has one.
    const NemiText& busyLine() const { return *busy_; }
    // The start-over question while it is open.
    NemiConfirmation* confirmation() const { return confirmation_; }

private:
    void showJob();
    void showBusy();
    void askStartOver();
    void arrangeTiles();

    const DesignContext& design_;
    CatStudioPort& studio_;
    CatReadyNotifier& notifier_;
    ImageLoader& previews_;
    CatJob job_;
    QWidget* grid_;
    std::map<QString, PoseTile*> tiles_;
    int columns_ = 1;
    NemiPillButton* startOver_;
    NemiText* count_;
    NemiText* busy_;
    NemiPillButton* bringToLife_;
    NemiDisabled* held_;
    QPointer<NemiConfirmation> confirmation_;
};

} // namespace nemi
