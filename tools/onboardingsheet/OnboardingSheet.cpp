#include "onboardingsheet/OnboardingSheet.h"

#include "chatsheet/SheetWorld.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "ui/design/NemiPillButton.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/onboarding/StepArea.h"

#include <QElapsedTimer>

namespace nemi::gallery {

namespace {

const QSize cardSize(700, 640);

// Until the move has ended and, on the meet step, the cat shows (or
// cannot); then a few more frames.
void settleOn(const OnboardingFlow& flow)
{
    settle([&] { return !flow.stepArea().isMoving(); });
    if (const auto* stage = flow.stepArea().step()->findChild<LiveCatStage*>()) {
        settle([&] { return stage->cat().status() != LiveCatStatus::loading; });
    }
    QElapsedTimer frames;
    frames.start();
    settle([&] { return frames.elapsed() > 600; });
}

} // namespace

QImage onboardingSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders)
{
    const SchemeScope inScheme(design, scheme);
    World world(design, folders);
    Sheet sheet(scheme, rowLabelWidth + 2 * (cardSize.width() + 16));
    sheet.heading(QStringLiteral("Onboarding"));

    OnboardingFlow flow(design, *world.model, world.settings, LiveCatStage::factory(design, world.liveCats),
        OnboardingProgress(true), [] {});
    flow.resize(cardSize);
    flow.show();
    std::vector<std::pair<QString, QImage>> pair;
    for (;;) {
        settleOn(flow);
        const OnboardingStep step = flow.progress().current();
        pair.emplace_back(positionName(step), flow.grab().toImage());
        if (pair.size() == 2 || flow.progress().isLast()) {
            sheet.row(QStringLiteral("steps %1–%2").arg(flow.progress().index()).arg(flow.progress().index() + 1),
                pair);
            pair.clear();
        }
        if (flow.progress().isLast()) {
            break;
        }
        (step == OnboardingStep::signIn ? flow.leadingButton() : flow.primaryButton()).click();
    }
    flow.hide();
    return sheet.finish();
}

Result<QStringList> writeOnboardingSheets(const DesignContext& design, const QString& folder, const Folders& folders)
{
    return writeSchemeSheets(folder, QStringLiteral("onboarding"),
        [&](ColorScheme scheme) { return onboardingSheet(design, scheme, folders); });
}

} // namespace nemi::gallery
