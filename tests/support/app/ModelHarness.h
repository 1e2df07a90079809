#pragma once

#include "app/ToastCenterPort.h"
#include "cats/CatStore.h"
#include "model/AppModel.h"
#include "service/AccountService.h"
#include "service/NemiAPI.h"
#include "support/app/FakeAgentSession.h"
#include "support/app/FakeCatStudio.h"
#include "support/app/FakeConversationStore.h"
#include "support/app/FakePermissionsMonitor.h"
#include "support/app/RecordingDesktopCat.h"
#include "support/app/SlowTokenStore.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/platform/FakeColorScheme.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"
#include "ui/design/Appearance.h"
#include "ui/design/NemiToastCenter.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace nemi::test {

// The model over recording neighbours, a real account service talking to a
// stand-in service, a real cat store in a folder of its own, the design
// system's toast centre on a manual clock and its appearance over a fake
// desktop scheme. Settings and the token are set before make().
struct ModelHarness {
    ModelHarness();

    // Builds the account service and the model, and routes the session's
    // pose to the model as start-up does.
    AppModel& make();

    // Makes the cat the active one and has the desktop draw it, as the
    // person's choice ends once the model is made.
    void putOnDesktop(const QString& id);

    // Signs in with the address through the stand-in service, as the sign-in
    // sheet does; whether it finished.
    bool signIn(const QString& email);

    // The text of the toast on screen, or of the waiting one; empty for none.
    QString shownToast() const;
    QString waitingToast() const;

    QCoreApplication& app = testApplication();
    MemorySettingsStore settings;
    SlowTokenStore tokens;
    StandInService service;
    QNetworkAccessManager network;
    NemiAPI api{service.baseURL(), NemiAPI::clientTag(), &tokens, &network};
    std::vector<QUrl> opened;
    std::unique_ptr<AccountService> account;
    QTemporaryDir folder;
    FakeCatDownloader downloader;
    std::unique_ptr<CatStore> store;
    RecordingDesktopCat desktopCat;
    FakeAgentSession session;
    FakeCatStudio studio;
    FakeConversationStore conversations;
    // The chats the model is made over, when not the fake above (the real
    // store, for the views that read it).
    ConversationStorePort* chatsPort = nullptr;
    FakePermissionsMonitor permissions;
    ManualTimers timers;
    NemiToastCenter toastCenter{timers, [] { return false; }};
    ToastCenterPort toasts{toastCenter};
    FakeColorScheme systemScheme;
    Appearance appearance{systemScheme};
    std::unique_ptr<AppModel> model;
};

} // namespace nemi::test
