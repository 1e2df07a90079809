// The network image loader against the stand-in service on the loopback
// address: plain requests without the service's headers, only http(s).

#include "platform/linux/NetworkImageLoader.h"

#include "support/design/DesignApplication.h"
#include "support/service/StandInService.h"

#include <QBuffer>
#include <QImageReader>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NetworkImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::designApplication();
        ASSERT_TRUE(service.listenOnLoopback());
    }

    std::optional<std::optional<QImage>> fetch(const QUrl& address)
    {
        std::optional<std::optional<QImage>> answer;
        if (!loader.load(address, [&](std::optional<QImage> image) { answer = std::move(image); })) {
            return std::nullopt;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
        return answer;
    }

    StandInService service;
    NetworkImageLoader loader;
};

TEST_F(NetworkImageLoaderTest, FetchesAndDecodesAPictureWithoutTheClientOrBearerHeader)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/previews/sit.png"),
        {.body = png(QSize(30, 20)), .contentType = "image/png"});
    const auto answer = fetch(service.baseURL().resolved(QUrl(QStringLiteral("/previews/sit.png"))));
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->size(), QSize(30, 20));
    ASSERT_EQ(service.requests().size(), 1U);
    const auto& request = service.requests().front();
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("X-Nemi-Client"));
    EXPECT_FALSE(request.hasHeader("Cookie"));
}

TEST_F(NetworkImageLoaderTest, FailuresAnswerNoneAndOtherSchemesAreNeverRead)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/previews/gone.png"), {.status = 404, .body = "no"});
    service.script(QStringLiteral("GET"), QStringLiteral("/previews/text.png"), {.body = "not a picture", .contentType = "image/png"});
    for (const char* path : {"/previews/gone.png", "/previews/text.png"}) {
        const auto answer = fetch(service.baseURL().resolved(QUrl(QString::fromUtf8(path))));
        ASSERT_TRUE(answer.has_value()) << path;
        EXPECT_FALSE(answer->has_value()) << path;
    }

    QTemporaryDir folder;
    const QString picture = QDir(folder.path()).filePath(QStringLiteral("sit.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(QSize(4, 4)));
    file.close();
    bool answered = false;
    for (const QUrl& address : {QUrl::fromLocalFile(picture), QUrl(QStringLiteral("qrc:/sit.png")),
             QUrl(QStringLiteral("data:image/png;base64,AAAA"))}) {
        EXPECT_FALSE(loader.load(address, [&](std::optional<QImage>) { answered = true; })) << address.toString().toStdString();
    }
    // The wait is the check: an answer given later would come within it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return answered; }, 50));
}

TEST_F(NetworkImageLoaderTest, ACancelledFetchNeverAnswersAndAnOversizedPictureIsRefused)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/previews/slow.png"),
        {.body = png(QSize(4, 4)), .contentType = "image/png", .delayMs = 200});
    bool answered = false;
    const auto token = loader.load(service.baseURL().resolved(QUrl(QStringLiteral("/previews/slow.png"))),
        [&](std::optional<QImage>) { answered = true; });
    ASSERT_TRUE(token);
    loader.cancel(*token);
    // The wait is the check: it outlasts the service's delay.
    EXPECT_FALSE(QTest::qWaitFor([&] { return answered; }, 400));

    service.script(QStringLiteral("GET"), QStringLiteral("/previews/huge.png"),
        {.body = QByteArray(NetworkImageLoader::maximumBytes + 1, 'x'), .contentType = "image/png"});
    const auto answer = fetch(service.baseURL().resolved(QUrl(QStringLiteral("/previews/huge.png"))));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());

    // A small file that states a picture of 20000 x 20000: refused before
    // decoding, leaving every other reader of the program its own limit.
    static constexpr char statesHuge[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                                         "\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00\xe3\x70\x46"
                                         "\x39\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    service.script(QStringLiteral("GET"), QStringLiteral("/previews/states-huge.png"),
        {.body = QByteArray(statesHuge, sizeof statesHuge - 1), .contentType = "image/png"});
    const int limitBefore = QImageReader::allocationLimit();
    const auto stated = fetch(service.baseURL().resolved(QUrl(QStringLiteral("/previews/states-huge.png"))));
    ASSERT_TRUE(stated.has_value());
    EXPECT_FALSE(stated->has_value());
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
}

} // namespace
} // namespace nemi
