#pragma once

#include "core/protocol/CatJob.h"
#include "ui/design/NemiConfirmation.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace nemi {

class AppModel;
class CatReadyNotifier;
class DawnProgress;
class DesignContext;
class NemiChip;
class NemiMark;
class NemiPillButton;
class NemiText;
class StatusNoticePill;
class YarnBall;

// The Create tab's third step, while the clips are made and while the
// finished cat comes down: the mark and the yarn ball, how far the job is
// (a headline, "3 of 8 done" or "Almost home." and the dawn bar), the offer
// to be told when the cat is ready, a pill to retry each clip that did not
// work, and "Cancel" (asking first) or, once ready, "Make another". Every
// press of "Notify me" that ends refused shows the toast that notes are off.
// Everything shown follows the job the tab hands in, the studio's busy
// sentence and download share, and the notifier's state.
class ClipsView final : public QWidget {
    Q_OBJECT

public:
    // The model (its studio and toasts) and the notifier outlive the view.
    ClipsView(const DesignContext& design, AppModel& model, CatReadyNotifier& notifier, const CatJob& job,
        QWidget* parent = nullptr);

    const CatJob& job() const { return job_; }
    void setJob(const CatJob& job);

    NemiMark& mark() const { return *mark_; }
    YarnBall& yarnBall() const { return *yarn_; }
    const NemiText& title() const { return *title_; }
    const NemiText& progressLine() const { return *line_; }
    DawnProgress& progress() const { return *progress_; }
    // The chip while armed, else the button.
    NemiChip& notifyChip() const { return *chip_; }
    NemiPillButton& notifyButton() const { return *notify_; }
    const std::vector<StatusNoticePill*>& failedPills() const { return failedPills_; }
    // "Make another" on a ready job, else "Cancel".
    NemiPillButton& footerButton() const { return *footerButton_; }
    const NemiText& busyLine() const { return *busy_; }
    NemiConfirmation* confirmation() const { return confirmation_; }

private:
    void showJob();
    void showStudio();
    void showNotifier();
    void showFailures();
    void askNotify();
    void footerPressed();

    const DesignContext& design_;
    AppModel& model_;
    CatReadyNotifier& notifier_;
    CatJob job_;
    NemiMark* mark_;
    YarnBall* yarn_;
    NemiText* title_;
    NemiText* line_;
    DawnProgress* progress_;
    NemiChip* chip_;
    NemiPillButton* notify_;
    QVBoxLayout* failedColumn_;
    std::vector<StatusNoticePill*> failedPills_;
    std::vector<CatJob::Clip> failedShown_;
    NemiPillButton* footerButton_;
    NemiText* busy_;
    QPointer<NemiConfirmation> confirmation_;
};

} // namespace nemi
