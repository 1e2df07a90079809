#pragma once

#include "core/geometry/AnimationName.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QString>
#include <QWidget>

namespace nemi {

class CatStageView;
class DesignContext;
class NemiPillButton;

enum class LiveCatStatus { loading, showing, failed };

// An installed cat animated inside a window (its CatStageView), with the
// words over it while it loads ("Getting your cat ready…" beside a paw
// spinner) and when it cannot be shown ("Can't show your cat right now." and
// "Try again", which loads it once more). A cat that could not be shown
// while decoding was given up (its movie reader failed) loads once more by
// itself when decoding answers again. Hidden from screen readers: the view
// that embeds it describes the cat.
class LiveCat final : public QWidget {
    Q_OBJECT

public:
    LiveCat(const DesignContext& design, const LiveCatEnvironment& environment, QWidget* parent = nullptr);
    ~LiveCat() override;

    // A cat other than the one shown loads, with the spinner back.
    void setCat(const QString& catID, double standHeight);
    // Plays the reaction for 5 s.
    void greet(AnimationName reaction);
    // What "Try again" does.
    void retry();

    LiveCatStatus status() const { return status_; }
    // How many times "Try again" was pressed.
    int retries() const { return retries_; }
    CatStageView& stage() const { return *stage_; }
    NemiPillButton& retryButton() const { return *retryButton_; }

Q_SIGNALS:
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void setStatus(LiveCatStatus status);
    void layOutNotes();

    CatStageView* stage_;
    QWidget* loadingNote_;
    QWidget* failedNote_;
    NemiPillButton* retryButton_;
    LiveCatStatus status_ = LiveCatStatus::loading;
    int retries_ = 0;
    double standHeight_ = 0;
};

} // namespace nemi
