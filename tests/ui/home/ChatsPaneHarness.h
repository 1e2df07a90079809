#pragma once

#include "app/LiveConversationStore.h"
#include "cats/ClipPackLoader.h"
#include "chat/ConversationStore.h"
#include "ui/design/NemiBackground.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/HomeView.h"

#include "support/app/ModelHarness.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/design/TestDesign.h"
#include "support/platform/RecordingAnnouncer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace nemi::test {

// The Chats pane as the home window makes it, over the model's recording
// neighbours with the real chat store against the stand-in service; the
// active cat is Miso, who has no clips. Made on the first pane(), 900 by
// 700 points.
struct ChatsPaneHarness {
    ChatsPaneHarness()
    {
        harness.chatsPort = &chatsPort;
        harness.make();
        const QString miso = harness.folder.filePath(QStringLiteral("user/miso"));
        QDir().mkpath(miso);
        QFile profile(miso + QStringLiteral("/cat.json"));
        profile.open(QIODevice::WriteOnly);
        profile.write(R"({"id":"miso","name":"Miso"})");
        profile.close();
        harness.store->reload();
        harness.putOnDesktop(QStringLiteral("miso"));
    }

    ChatsDetail& pane()
    {
        if (!detail) {
            detail = std::make_unique<ChatsDetail>(parts());
            detail->resize(900, 700);
        }
        return *detail;
    }

    // The pane as the home window shows it: beside the sidebar, under the
    // toolbar, over the backdrop, in a window of 1080 by 720 points that is
    // shown and active, so the backdrop drifts as a person sees it; null if
    // the window did not come up so within a few seconds.
    ChatsDetail* paneInHome()
    {
        if (!homeWindow) {
            harness.model->setShowsOnboarding(false);
            harness.model->setTab(HomeTab::chats);
            homeWindow = std::make_unique<QWidget>();
            auto* box = new QVBoxLayout(homeWindow.get());
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(new HomeView(
                HomeView::Parts{
                    .model = *harness.model,
                    .conversations = chats,
                    .toasts = harness.toastCenter,
                    .design = design.context,
                    .panes = {.chats = [this](QWidget* parent) { return new ChatsDetail(parts(), parent); }},
                },
                homeWindow.get()));
            homeWindow->resize(1080, 720);
            homeWindow->show();
            QApplication::setActiveWindow(homeWindow.get());
        }
        const NemiBackground* backdrop = nullptr;
        for (const NemiBackground* found : homeWindow->findChildren<NemiBackground*>()) {
            backdrop = found->drawsBlobs() ? found : backdrop;
        }
        const QDeadlineTimer deadline(5000);
        while (!(homeWindow->windowHandle()->isExposed() && backdrop && backdrop->isDrifting()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return backdrop && backdrop->isDrifting() ? homeWindow->findChild<ChatsDetail*>() : nullptr;
    }

    ChatsDetail::Parts parts()
    {
        return {
            .model = *harness.model,
            .conversations = chats,
            .store = *harness.store,
            .clips = clips,
            .design = design.context,
            .announcer = announcer,
            .makeStage = makeStage,
            .now = [] { return today(); },
            .locale = QLocale(QLocale::English, QLocale::UnitedStates),
        };
    }

    // Noon of a fixed day, in UTC.
    static QDateTime today() { return QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC); }

    // The requests made to the service so far for one path.
    std::size_t requestsFor(const QString& path) const
    {
        return std::ranges::count_if(harness.service.requests(), [&](const auto& request) { return request.path == path; });
    }

    TestDesign design;
    ModelHarness harness;
    ConversationStore chats{harness.api, [] { return today(); }};
    LiveConversationStore chatsPort{chats};
    FakeClipDurationReader durations;
    ClipPackLoader clips{durations};
    // None: the welcome shows the mark whatever the cat has.
    CatStageFactory makeStage;
    RecordingAnnouncer announcer;
    std::unique_ptr<ChatsDetail> detail;
    std::unique_ptr<QWidget> homeWindow;
};

} // namespace nemi::test
