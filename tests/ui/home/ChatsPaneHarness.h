#pragma once

#include "app/LiveConversationStore.h"
#include "cats/ClipPackLoader.h"
#include "chat/ConversationStore.h"
#include "ui/home/ChatsDetail.h"

#include "support/app/ModelHarness.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/design/TestDesign.h"
#include "support/platform/RecordingAnnouncer.h"

#include <QDir>
#include <QFile>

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
        harness.store->setActiveID(QStringLiteral("miso"));
    }

    ChatsDetail& pane()
    {
        if (!detail) {
            detail = std::make_unique<ChatsDetail>(ChatsDetail::Parts{
                .model = *harness.model,
                .conversations = chats,
                .store = *harness.store,
                .clips = clips,
                .design = design.context,
                .announcer = announcer,
                .makeStage = makeStage,
                .now = [] { return today(); },
                .locale = QLocale(QLocale::English, QLocale::UnitedStates),
            });
            detail->resize(900, 700);
        }
        return *detail;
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
};

} // namespace nemi::test
