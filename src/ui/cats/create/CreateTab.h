#pragma once

#include "core/cats/CreateStep.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace nemi {

class AppModel;
class CatReadyNotifier;
class CreateStepper;
class DesignContext;
class FilePicker;
class ImageLoader;
class StatusNoticePill;

// The home window's Create tab: the three-step header, the studio's error
// as a notice under it, and the one view the flow's rules pick (the
// finished cat, the poses, the clips, the coming-soon note, the describe
// step or, signed out, an invitation to sign in). Every change comes from
// the studio's job, finished cat, catalog and error and from the sign-in
// state. While the tab is on screen the studio watches the job; hidden or
// gone, the watch and its poll stop. A new job id seen while on screen
// empties the model's draft, so the describe step starts blank after a job
// was started. A step that takes over on screen fades in on the morph
// spring (the short cross-fade under reduced motion). Main thread only.
class CreateTab final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        const DesignContext& design;
        // Its studio, draft, toasts and sign-in state.
        AppModel& model;
        // The finished cat's stage; its other thread also reads photos.
        const LiveCatEnvironment& cats;
        CatReadyNotifier& catReady;
        FilePicker& files;
        // The drawn poses' previews.
        ImageLoader& previews;
    };

    // Everything given outlives the tab.
    CreateTab(Parts parts, QWidget* parent = nullptr);
    ~CreateTab() override;

    CreateFlow::Content content() const { return content_; }
    // The view under the header.
    QWidget* contentView() const { return view_; }
    // Hidden while the flow's rules say so.
    CreateStepper& stepper() const { return *stepper_; }
    // The error's notice while the studio holds one, else none.
    StatusNoticePill* notice() const { return notice_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CreateFlow::Inputs inputs(const std::optional<CatJob>& job) const;
    void refresh();
    void showContent(CreateFlow::Content content, const std::optional<CatJob>& job);
    QWidget* makeContent(CreateFlow::Content content, const std::optional<CatJob>& job);
    void showNotice(CreateStep step);
    void jobChanged();
    void stopWatching();
    void retire(QWidget* view);

    Parts p_;
    QVBoxLayout* column_;
    CreateStepper* stepper_;
    StatusNoticePill* notice_ = nullptr;
    std::optional<QString> shownError_;
    bool noticeRetries_ = false;
    QWidget* view_ = nullptr;
    CreateFlow::Content content_ = CreateFlow::Content::signIn;
    // The finished cat the view shows, to rebuild it for another one.
    QString finishedID_;
    std::optional<QString> jobID_;
    bool watching_ = false;
};

} // namespace nemi
