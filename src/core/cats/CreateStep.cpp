#include "core/cats/CreateStep.h"


namespace nemi {

namespace {

bool endedWithoutCat(const QString& stage)
{
    return stage == u"cancelled" || stage == u"failed";
}

} // namespace

QString title(CreateStep step)
{
    switch (step) {
    case CreateStep::describe:
        return QStringLiteral("Describe");
    case CreateStep::poses:
        return QStringLiteral("Pick poses");
    case CreateStep::watch:
        return QStringLiteral("Watch it come alive");
    }
    return {};
}

std::optional<CreateStep> createStepFromRaw(int raw)
{
    for (const CreateStep step : allCases<CreateStep>) {
        if (static_cast<int>(step) == raw) {
            return step;
        }
    }
    return std::nullopt;
}

namespace CreateFlow {

CreateStep currentStep(const std::optional<CatJob>& job, bool finished)
{
    if (finished) {
        return CreateStep::watch;
    }
    if (!job || endedWithoutCat(job->stage)) {
        return CreateStep::describe;
    }
    if (job->stage == u"created" || job->stage == u"stills" || job->stage == u"review") {
        return CreateStep::poses;
    }
    return CreateStep::watch;
}

CreateStep step(const Inputs& inputs)
{
    return currentStep(inputs.job, inputs.finished);
}

const CatJob* liveJob(const Inputs& inputs)
{
    if (!inputs.signedIn || !inputs.job || endedWithoutCat(inputs.job->stage)) {
        return nullptr;
    }
    return &*inputs.job;
}

bool showsStepper(const Inputs& inputs)
{
    if (inputs.finished) {
        return true;
    }
    if (!inputs.signedIn) {
        return false;
    }
    return inputs.creationOpen || liveJob(inputs) != nullptr;
}

Content content(const Inputs& inputs)
{
    if (inputs.finished) {
        return Content::finished;
    }
    if (const CatJob* live = liveJob(inputs)) {
        return currentStep(*live, false) == CreateStep::poses ? Content::poses : Content::clips;
    }
    if (!inputs.creationOpen) {
        return Content::comingSoon;
    }
    return inputs.signedIn ? Content::describe : Content::signIn;
}

PillState pillState(CreateStep step, CreateStep current, bool finished)
{
    if (finished || step < current) {
        return PillState::done;
    }
    return step == current ? PillState::current : PillState::upcoming;
}

QString stepperLabel(CreateStep current)
{
    return QStringLiteral("Step %1 of %2: %3")
        .arg(static_cast<int>(current) + 1)
        .arg(allCases<CreateStep>.size())
        .arg(title(current));
}

} // namespace CreateFlow

} // namespace nemi
