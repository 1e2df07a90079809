// The Create tab in the program's home window, over the program's real cat
// studio talking to the stand-in service: a name, a description and a
// dropped JPEG sent as the service asks, the photo uploaded without the
// account's token, and the job started; then, with the stand-in making the
// cat, the service's pushes and the studio's poll carry the tab through the
// drawn poses and the clips to the finished cat. NEMI_TEST_SHOTS names a
// folder for the pictures of each step the program reaches.

#include "app/LiveApp.h"
#include "render/ClipCatRenderer.h"
#include "standin/CatWorkshop.h"
#include "ui/account/NemiDisabled.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/cats/create/PoseTile.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/NemiText.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeWindowController.h"

#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/platform/FakeFilePicker.h"
#include "support/program/ProgramTest.h"

#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

QByteArray job(const char* id, const char* stage)
{
    return QByteArray(R"({"id":")") + id + R"(","name":"Mochi","description":"d","model":"m","mode":"text","stage":")"
        + stage + R"(","progress":{"stills":0,"stillsTotal":4,"clips":0,"clipsTotal":12},"stills":[],"clips":[]})";
}

class CreateTabProgramTest : public test::ProgramTest {
protected:
    const StandInService::Request* sent(const char* method, const char* path) const
    {
        for (const auto& request : service->requests()) {
            if (request.method == QLatin1String(method) && request.path == QLatin1String(path)) {
                return &request;
            }
        }
        return nullptr;
    }
};

TEST_F(CreateTabProgramTest, ADroppedJpegGoesWithTheNewCatAndIsUploadedWithoutTheToken)
{
    const QUrl slot = service->baseURL().resolved(QUrl(QStringLiteral("/upload/photo")));
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"),
        {200, R"({"model":{"id":"m","label":"M"},"creation":{"enabled":true}})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs"), {200, R"({"jobs":[]})"});
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"),
        {200, R"({"job":)" + job("new", "created") + R"(,"uploads":{"photo":{"url":")" + slot.toEncoded()
                + R"(","contentType":"image/jpeg"}}})"});
    service->script(QStringLiteral("PUT"), QStringLiteral("/upload/photo"), {200, "", "text/plain"});
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/new/start"), {200, job("new", "stills")});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/new"), {200, job("new", "stills")});
    tokenStore.saveToken(QStringLiteral("tok"));
    test::FakeFilePicker files;
    // A returning person: the home window opens on its tabs, not the first-run card.
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS), .files = &files});
    LiveApp& app = *launched;
    ASSERT_NE(shownHomeWindow(app, HomeTab::create), nullptr);
    CreateTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        tab = app.home().window()->findChild<CreateTab*>();
        return tab && qobject_cast<DescribeView*>(tab->contentView());
    }));
    auto& describe = *qobject_cast<DescribeView*>(tab->contentView());

    describe.nameField().setText(QStringLiteral("  Mochi "));
    describe.descriptionField().setText(QStringLiteral("Grey with white socks"));
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(90, 90, 100));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
    QMimeData mime;
    mime.setData(QStringLiteral("image/jpeg"), jpeg);
    PhotoWell& well = describe.photoWell();
    QDragEnterEvent enter(well.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&well, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the well takes a picture";
    QDropEvent drop(QPointF(well.rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&well, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(processEventsUntil([&] { return !well.photo().isNull(); }, 20000)) << "read on the program's other thread";

    QTest::mouseClick(&describe.startButton(), Qt::LeftButton, {}, describe.startButton().hitRect().center());
    ASSERT_TRUE(processEventsUntil([&] { return sent("POST", "/v1/cats/jobs/new/start") != nullptr; }, 20000));

    const auto* created = sent("POST", "/v1/cats/jobs");
    ASSERT_NE(created, nullptr);
    const QJsonObject body = QJsonDocument::fromJson(created->body).object();
    EXPECT_EQ(body.value(QStringLiteral("name")).toString(), QStringLiteral("Mochi"));
    EXPECT_EQ(body.value(QStringLiteral("description")).toString(), QStringLiteral("Grey with white socks"));
    EXPECT_EQ(body.value(QStringLiteral("photo")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(body.value(QStringLiteral("autoShoot")), QJsonValue(false));
    EXPECT_EQ(created->header("Authorization"), QByteArray("Bearer tok"));

    const auto* upload = sent("PUT", "/upload/photo");
    ASSERT_NE(upload, nullptr);
    EXPECT_FALSE(upload->hasHeader("Authorization")) << "the upload slot never sees the token";
    EXPECT_EQ(upload->header("Content-Type"), QByteArray("image/jpeg"));
    QBuffer uploaded;
    uploaded.setData(upload->body);
    QImageReader reader(&uploaded);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(1024, 768));

    // The started job moves the tab on, and the draft starts blank.
    ASSERT_TRUE(processEventsUntil([&] { return tab->content() == CreateFlow::Content::poses; }, 20000));
    EXPECT_EQ(app.model().createDraft(), CreateDraft{});
}

// Signed out and in as another person: the Create tab starts afresh, with
// nothing left of the first account's finished cat.
TEST_F(CreateTabProgramTest, AnotherAccountSeesNothingOfTheFirstOnesFinishedCat)
{
    const QString get = QStringLiteral("GET");
    service->script(get, QStringLiteral("/v1/cats/catalog"),
        {200, R"({"model":{"id":"m","label":"M"},"creation":{"enabled":true}})"});
    QByteArray ready = job("j1", "ready");
    ready.chop(1);
    service->script(get, QStringLiteral("/v1/cats/jobs"), {200, R"({"jobs":[)" + ready + R"(,"catId":"whiskers"}]})"});
    const QString profile = QStringLiteral("/packs/whiskers/cat.json");
    // Built on the built-in cat, whose clips it plays.
    service->script(get, profile,
        {200, R"({"id":"whiskers","name":"Whiskers","source":"generated","base":"vantel-cat"})", "application/json"});
    const QJsonObject record{{QStringLiteral("id"), QStringLiteral("whiskers")}, {QStringLiteral("name"), QStringLiteral("Whiskers")},
        {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05Z")},
        {QStringLiteral("files"),
            QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("cat.json")},
                {QStringLiteral("url"), service->baseURL().resolved(QUrl(profile)).toString()}}}}};
    service->script(get, QStringLiteral("/v1/cats/whiskers"), {200, QJsonDocument(record).toJson(QJsonDocument::Compact)});
    service->script(get, QStringLiteral("/v1/cats"), {200, R"({"cats":[]})"});
    tokenStore.saveToken(QStringLiteral("tok"));
    const std::unique_ptr<LiveApp> launched = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    ASSERT_NE(shownHomeWindow(app, HomeTab::create), nullptr);
    CreateTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        tab = app.home().window()->findChild<CreateTab*>();
        return tab && tab->content() == CreateFlow::Content::finished;
    }, 20000)) << "the first account's cat, finished while the app was closed";
    EXPECT_EQ(qobject_cast<FinishedView*>(tab->contentView())->cat().name, QStringLiteral("Whiskers"));

    app.model().account().signOut();
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, R"({"token":"tok-2","user":{"id":"u2"}})"});
    service->script(get, QStringLiteral("/v1/me"), {200, R"({"user":{"id":"u2","email":"bo@example.test"}})"});
    service->script(get, QStringLiteral("/v1/cats/jobs"), {200, R"({"jobs":[]})"});
    std::optional<Result<void, NemiAPI::Failure>> signedIn;
    app.model().logIn(QStringLiteral("bo@example.test"), QStringLiteral("secret"),
        [&](Result<void, NemiAPI::Failure> result) { signedIn = result; });
    ASSERT_TRUE(processEventsUntil([&] { return signedIn.has_value(); }, 10000));
    ASSERT_TRUE(signedIn->has_value());
    const auto jobLists = [&] {
        return std::ranges::count_if(service->requests(),
            [](const StandInService::Request& request) { return request.method == u"GET" && request.path == u"/v1/cats/jobs"; });
    };
    ASSERT_TRUE(processEventsUntil([&] { return jobLists() == 2 && tab->content() == CreateFlow::Content::describe; }, 10000))
        << "the new account's own sync";
    EXPECT_FALSE(app.model().studio().finished());
    EXPECT_FALSE(app.model().studio().job());
}

// The home window in both schemes, kept under NEMI_TEST_SHOTS.
void keepShots(LiveApp& app, const QString& step)
{
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
        test::BuiltInCatSurroundings::keepStill(*app.home().window(),
            QStringLiteral("create-program-%1-%2.png")
                .arg(step, scheme == AppearanceChoice::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    app.model().setAppearance(AppearanceChoice::light);
}

TEST_F(CreateTabProgramTest, PushesAndTheFourSecondPollCarryTheNewCatFromItsPosesToTheFinishedView)
{
    standin::CatWorkshop workshop(*service, QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat"));
    workshop.onPush = [this](const QJsonObject& message) { agent->push(message); };
    test::FakeFilePicker files;
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok"), Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS), .files = &files});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    app.home().show(HomeTab::create, std::nullopt);
    CreateTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        tab = app.home().window() ? app.home().window()->findChild<CreateTab*>() : nullptr;
        return tab && qobject_cast<DescribeView*>(tab->contentView()) && tab->isVisible();
    }));
    auto& describe = *qobject_cast<DescribeView*>(tab->contentView());
    describe.nameField().setText(QStringLiteral("Mochi"));
    describe.descriptionField().setText(QStringLiteral("Grey with white socks"));
    keepShots(app, QStringLiteral("describe"));
    QTest::mouseClick(&describe.startButton(), Qt::LeftButton, {}, describe.startButton().hitRect().center());
    ASSERT_TRUE(processEventsUntil([&] { return tab->content() == CreateFlow::Content::poses; }, 20000));
    const QString id = app.model().studio().job()->id;
    const QString jobPath = QStringLiteral("/v1/cats/jobs/") + id;
    const auto fetches = [&] {
        return std::ranges::count_if(service->requests(), [&](const StandInService::Request& request) {
            return request.method == u"GET" && request.path == jobPath;
        });
    };
    const auto poses = [&] { return qobject_cast<PosesView*>(tab->contentView()); };
    ASSERT_NE(poses(), nullptr);
    ASSERT_EQ(poses()->tiles().size(), 2u) << "the built-in cat's two keyframes";
    keepShots(app, QStringLiteral("poses-drawing"));

    // Right after a poll the next is 4 s away: the drawn poses reach the tab
    // sooner only through the service's "cat.job" pushes.
    const auto polled = fetches();
    ASSERT_TRUE(processEventsUntil([&] { return fetches() > polled; }, 8000)) << "the studio polls the job";
    while (workshop.job(id)->stage == u"stills") {
        workshop.advance(id, standin::CatWorkshop::Announce::push);
    }
    ASSERT_TRUE(processEventsUntil([&] { return poses() && poses()->job().stage == u"review"; }, 3000));
    ASSERT_TRUE(processEventsUntil([&] {
        const auto tiles = poses()->tiles();
        return std::ranges::all_of(tiles, [](const PoseTile* tile) { return !tile->picture().isNull(); });
    }, 10000)) << "the previews load";
    for (const auto& request : service->requests()) {
        if (request.path.startsWith(u"/previews/")) {
            EXPECT_FALSE(request.hasHeader("Authorization")) << request.path.toStdString();
            EXPECT_FALSE(request.hasHeader("X-Nemi-Client")) << request.path.toStdString();
        }
    }
    ASSERT_FALSE(poses()->bringToLife().isHeld());
    keepShots(app, QStringLiteral("poses-review"));

    NemiPillButton& bring = poses()->bringToLifeButton();
    QTest::mouseClick(&bring, Qt::LeftButton, {}, bring.hitRect().center());
    ASSERT_TRUE(processEventsUntil([&] { return tab->content() == CreateFlow::Content::clips; }, 10000));
    const auto clips = [&] { return qobject_cast<ClipsView*>(tab->contentView()); };
    const qsizetype total = workshop.job(id)->clips.size();
    EXPECT_EQ(clips()->progressLine().text(), QStringLiteral("0 of %1 done").arg(total));

    // Clips made without a word from the service show up with the next poll.
    for (int made = 0; made < 3; ++made) {
        workshop.advance(id, standin::CatWorkshop::Announce::quietly);
    }
    ASSERT_TRUE(processEventsUntil(
        [&] { return clips() && clips()->progressLine().text() == QStringLiteral("3 of %1 done").arg(total); }, 9000));
    keepShots(app, QStringLiteral("watch"));

    // The test's bus has no notification server: "Notify me" is refused, and
    // the toast offers no settings page, as the desktop has none.
    NemiPillButton& notify = clips()->notifyButton();
    QTest::mouseClick(&notify, Qt::LeftButton, {}, notify.hitRect().center());
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& toast = app.toastCenter().current();
        return toast && toast->text == QStringLiteral("Notifications are off for Nemi.");
    }));
    EXPECT_FALSE(app.toastCenter().current()->actionTitle);
    keepShots(app, QStringLiteral("notify-refused"));
    while (workshop.job(id)->stage == u"clips") {
        workshop.advance(id, standin::CatWorkshop::Announce::quietly);
    }
    ASSERT_TRUE(processEventsUntil(
        [&] { return clips() && clips()->title().text() == QStringLiteral("Adding the finishing touches"); }, 9000));

    // "cat.ready": the studio installs the made cat from its files, fetched
    // without the account's token, and the tab shows it finished.
    workshop.advance(id, standin::CatWorkshop::Announce::push);
    const QString catID = *workshop.job(id)->catId;
    ASSERT_TRUE(processEventsUntil([&] { return tab->content() == CreateFlow::Content::finished; }, clipsCheckedMs));
    auto* finished = qobject_cast<FinishedView*>(tab->contentView());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->cat().id, catID);
    EXPECT_EQ(finished->cat().name, QStringLiteral("Mochi"));
    ASSERT_TRUE(app.catStore().cat(catID).has_value());
    // Once its clips are read again, off the GUI thread.
    EXPECT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == catID; }, clipsCheckedMs))
        << "it takes the built-in cat's place on the desktop";
    const auto downloads = std::ranges::count_if(service->requests(), [](const StandInService::Request& request) {
        return request.path.startsWith(u"/files/");
    });
    EXPECT_GT(downloads, 30);
    for (const auto& request : service->requests()) {
        if (request.path.startsWith(u"/files/")) {
            EXPECT_FALSE(request.hasHeader("Authorization")) << request.path.toStdString();
        }
    }
    auto* stage = qobject_cast<LiveCatStage*>(&finished->stage());
    ASSERT_NE(stage, nullptr);
    processEventsUntil([&] {
        const ClipCatRenderer* renderer = stage->cat().stage().renderer();
        return renderer && renderer->picture() == CatPicture::full;
    }, 20000);
    keepShots(app, QStringLiteral("finished"));
}

} // namespace
} // namespace nemi
