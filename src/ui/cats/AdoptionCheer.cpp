#include "ui/cats/AdoptionCheer.h"

#include "core/cats/CatsTabRules.h"
#include "model/AppModel.h"
#include "model/ports/DesktopCatPort.h"
#include "model/ports/ToastPort.h"
#include "platform/Timers.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"

namespace nemi {

void AdoptionCheer::cheer(AppModel& model, const DesignContext& design, const QString& name)
{
    design.haptics().fire(NemiHapticKind::success);
    NemiToastMessage toast;
    toast.text = CatsTabRules::adoptedToast(name);
    toast.systemImage = QStringLiteral("checkmark.circle.fill");
    toast.tone = NemiTone::success;
    model.toasts().show(std::move(toast));
    // Not the caller's: the desktop cat celebrates even when the view that
    // adopted it has gone.
    design.timers().schedule(celebrationDelay,
        [&cat = model.desktopCat()] { cat.showAnimation(AnimationName::celebrate, celebrationSeconds); });
}

} // namespace nemi
