#pragma once

#include "core/RawValue.h"
#include "core/protocol/CatJob.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The Create tab's three steps, ordered as the person goes through them;
// the stepper draws one pill per case.
enum class CreateStep : int {
    describe = 0,
    poses = 1,
    watch = 2,
};

template <>
inline constexpr std::array allCases<CreateStep> = {
    CreateStep::describe,
    CreateStep::poses,
    CreateStep::watch,
};

// The step's label in its pill and the stepper's spoken summary.
QString title(CreateStep step);
// None for any number but 0, 1 and 2.
std::optional<CreateStep> createStepFromRaw(int raw);

// What the Create tab shows follows the studio's job and finished cat
// alone: these are its rules, evaluated whenever it redraws.
namespace CreateFlow {

struct Inputs {
    // The studio's current job.
    const std::optional<CatJob>& job;
    // A cat from this flow is installed.
    bool finished = false;
    bool signedIn = false;
    // Making cats is open (no catalog yet counts as open).
    bool creationOpen = true;
};

// The step of a job: a finished cat wins, then no job or a failed or
// cancelled one is described afresh, a job being drawn or reviewed is on the
// poses, and every other stage word, known or not, is watched.
CreateStep currentStep(const std::optional<CatJob>& job, bool finished);
CreateStep step(const Inputs& inputs);
// The job the tab works on: none signed out, none failed or cancelled. A
// job in "ready" stays live until its cat is installed.
const CatJob* liveJob(const Inputs& inputs);
// The stepper shows with a finished cat, never signed out, and otherwise
// while making cats is open or a job is live.
bool showsStepper(const Inputs& inputs);

// The one view under the stepper, first match wins: the finished cat, the
// live job's poses or clips, the coming-soon note while making cats is
// closed (signed out too), the describe step, and signed out the invitation
// to sign in.
enum class Content {
    finished,
    poses,
    clips,
    comingSoon,
    describe,
    signIn,
};
Content content(const Inputs& inputs);

// A stepper pill: steps before the current one are done, and all three
// once the cat is finished.
enum class PillState {
    done,
    current,
    upcoming,
};
PillState pillState(CreateStep step, CreateStep current, bool finished);
// The stepper as a screen reader hears it: "Step 2 of 3: Pick poses".
QString stepperLabel(CreateStep current);

} // namespace CreateFlow

} // namespace nemi
