#include "support/app/ModelHarness.h"

#include "app/AppearanceBinding.h"

namespace nemi::test {

ModelHarness::ModelHarness()
{
    store = std::make_unique<CatStore>(QUrl::fromLocalFile(folder.filePath(QStringLiteral("bundle"))),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("user"))), settings, downloader);
}

AppModel& ModelHarness::make()
{
    account = std::make_unique<AccountService>(api, [this](const QUrl& url) { opened.push_back(url); });
    model = std::make_unique<AppModel>(
        AppModel::Neighbours{
            .desktopCat = desktopCat,
            .session = session,
            .account = *account,
            .tokens = tokens,
            .store = *store,
            .studio = studio,
            .conversations = conversations,
            .toasts = toasts,
            .permissions = permissions,
            .defaults = settings,
        },
        AppearancePreference(settings), applyingTo(appearance));
    session.onState = [this](std::optional<AnimationName> state) { model->agentChanged(state); };
    return *model;
}

QString ModelHarness::shownToast() const
{
    return toastCenter.current() ? toastCenter.current()->text : QString();
}

QString ModelHarness::waitingToast() const
{
    return toastCenter.waiting() ? toastCenter.waiting()->text : QString();
}

} // namespace nemi::test
