#pragma once

#include "platform/Timers.h"
#include "ui/livecat/LiveCatStage.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

class AppModel;
class Bobbing;
class CatStore;
class DesignContext;
class NemiChip;
class NemiSparkles;
class SignInView;
class StepHeader;

// The content of the first-run card's six steps. They only show things; the
// sign-in step hands its form the card's way on, and the done step keeps
// the one piece of state, its burst of sparkles. Each lays its parts out in
// a centred column.

// The cat says hello.
class HiStep final : public QWidget {
    Q_OBJECT

public:
    explicit HiStep(const DesignContext& design, QWidget* parent = nullptr);

    Bobbing& mark() const { return *mark_; }

private:
    Bobbing* mark_;
};

// The sign-in form, compact, that moves the card on once it has signed in.
class SignInStep final : public QWidget {
    Q_OBJECT

public:
    SignInStep(const DesignContext& design, AppModel& model, std::function<void()> next, QWidget* parent = nullptr);

    SignInView& form() const { return *form_; }

private:
    SignInView* form_;
};

// The active cat alive on its stage, with its name.
class MeetCatStep final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize stageSize{320, 250};

    MeetCatStep(const DesignContext& design, const CatStageFactory& stages, const CatStore& store, const QString& name,
        QWidget* parent = nullptr);

    QWidget& stage() const { return *stage_; }
    StepHeader& header() const { return *header_; }

private:
    QWidget* stage_;
    StepHeader* header_;
};

// The keys that stop everything: a raised hand, their keycap and what they
// do. Read as one sentence that names the keys.
class StopHint final : public QWidget {
    Q_OBJECT

public:
    explicit StopHint(const DesignContext& design, QWidget* parent = nullptr);

    const QString& spokenLabel() const { return spoken_; }

private:
    QString spoken_;
};

// The three ways of asking, and the keys that stop everything.
class TalkStep final : public QWidget {
    Q_OBJECT

public:
    explicit TalkStep(const DesignContext& design, QWidget* parent = nullptr);

    StopHint& stopHint() const { return *stopHint_; }

private:
    StopHint* stopHint_;
};

// What the two system permissions would be for; it asks for neither.
class PermissionsStep final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionsStep(const DesignContext& design, QWidget* parent = nullptr);
};

// The end: the mark delighted, a burst of sparkles and the success haptic a
// moment after it shows. Should the step leave the screen before that
// moment, the burst and the haptic come at once.
class DoneStep final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds celebrationWait{250};

    DoneStep(const DesignContext& design, const QString& name, QWidget* parent = nullptr);
    ~DoneStep() override;

    // How many bursts have been raised.
    int sparkles() const;
    Bobbing& mark() const { return *mark_; }
    StepHeader& header() const { return *header_; }

    // The step is leaving the screen: a celebration still waited for comes now.
    void leave();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void celebrate();

    const DesignContext& design_;
    Bobbing* mark_;
    NemiSparkles* sparkles_;
    StepHeader* header_;
    bool shownOnce_ = false;
    std::optional<Timers::Token> wait_;
};

} // namespace nemi
