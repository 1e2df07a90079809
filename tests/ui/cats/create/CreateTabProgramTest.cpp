// The Create tab in the program's home window, over the program's real cat
// studio talking to the stand-in service: a name, a description and a
// dropped JPEG sent as the service asks, the photo uploaded without the
// account's token, and the job started.

#include "app/LiveApp.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeWindowController.h"

#include "support/platform/FakeFilePicker.h"
#include "support/program/ProgramTest.h"

#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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

    std::unique_ptr<StandInService> service;
};

TEST_F(CreateTabProgramTest, ADroppedJpegGoesWithTheNewCatAndIsUploadedWithoutTheToken)
{
    service = std::make_unique<StandInService>();
    useService(service->baseURL());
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

} // namespace
} // namespace nemi
