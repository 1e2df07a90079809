#pragma once

#include "cats/CatStore.h"
#include "model/AppModel.h"
#include "model/ports/ToastPort.h"
#include "service/AccountService.h"
#include "service/NemiAPI.h"
#include "support/app/FakeAgentSession.h"
#include "support/app/FakeCatStudio.h"
#include "support/app/FakeConversationStore.h"
#include "support/app/FakePermissionsMonitor.h"
#include "support/app/RecordingDesktopCat.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/MemoryTokenStore.h"
#include "ui/design/NemiToastCenter.h"

#include <QNetworkAccessManager>

namespace nemi::test {

// The model the Create tab's views read, over recording neighbours and the
// design system's toast centre on the test's clock; it is never signed in
// and sends nothing.
struct FinishedViewModel {
    // The model's toasts go straight to the centre, as start-up's port sends them.
    struct CenterToasts final : ToastPort {
        explicit CenterToasts(NemiToastCenter& shownBy) : center(shownBy) {}
        void show(NemiToastMessage message) override { center.show(std::move(message)); }
        void withdraw(const QString& group) override { center.withdraw(group); }
        NemiToastCenter& center;
    };

    FinishedViewModel(CatStore& store, Timers& timers)
        : center(timers, [] { return false; })
        , model(
              AppModel::Neighbours{
                  .desktopCat = desktopCat,
                  .session = session,
                  .account = account,
                  .tokens = tokens,
                  .store = store,
                  .studio = studio,
                  .conversations = conversations,
                  .toasts = toasts,
                  .permissions = permissions,
                  .defaults = settings,
              },
              AppearancePreference(settings), [](AppearanceChoice) {})
    {
    }

    QString shown() const { return center.current() ? center.current()->text : QString(); }
    QString waiting() const { return center.waiting() ? center.waiting()->text : QString(); }

    MemorySettingsStore settings;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{QUrl(QStringLiteral("http://127.0.0.1:9")), NemiAPI::clientTag(), &tokens, &network};
    AccountService account{api, [](const QUrl&) {}};
    RecordingDesktopCat desktopCat;
    FakeAgentSession session;
    FakeCatStudio studio;
    FakeConversationStore conversations;
    FakePermissionsMonitor permissions;
    NemiToastCenter center;
    CenterToasts toasts{center};
    AppModel model;
};

} // namespace nemi::test
