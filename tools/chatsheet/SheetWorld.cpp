#include "chatsheet/SheetWorld.h"

#include <QApplication>
#include <QElapsedTimer>

namespace nemi::gallery {

QDateTime sheetNow()
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 30));
}

void settle(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    // Long enough for the decoder module to load and a first picture to
    // decode on a busy machine; a settled sheet ends the wait at once.
    while (!done() && waited.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

World::World(const DesignContext& context, const Folders& folders)
    : design(context)
    , cats(QUrl::fromLocalFile(folders.pets), QUrl::fromLocalFile(folder.path()), settings, downloader)
    , decoder(folders.decoderModule, context.timers())
{
    account = std::make_unique<AccountService>(api, [](const QUrl&) {});
    model = std::make_unique<AppModel>(
        AppModel::Neighbours{
            .desktopCat = cat,
            .session = session,
            .account = *account,
            .tokens = tokens,
            .store = cats,
            .studio = studio,
            .conversations = chatsPort,
            .toasts = toasts,
            .permissions = permissions,
            .defaults = settings,
        },
        AppearancePreference(settings), [](AppearanceChoice) {});
    model->accountChanged();
    model->setShowsOnboarding(false);
}

} // namespace nemi::gallery
