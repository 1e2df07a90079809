#include "system/LabelReader.h"

#include "support/platform/FakeTextRecognizer.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::FakeTextRecognizer;

// Pictures of the size asked; records the requests.
struct RecordingScreen : ScreenSource {
    QColor colour = Qt::white;
    std::optional<CaptureFailure> failure;
    std::vector<CaptureRequest> requests;

    std::expected<QImage, CaptureFailure> capture(const CaptureRequest& request) override
    {
        requests.push_back(request);
        if (failure) {
            return std::unexpected(*failure);
        }
        QImage image(static_cast<int>(request.width), static_cast<int>(request.height), QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    QRegion ownWindows(std::int64_t) override { return {}; }
};

struct LabelReaderTest : ::testing::Test {
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    LabelReader reader{screen, recognizer};
    const DisplayInfo display{3, 1440, 900, 2, 0, 0, true};
};

TEST_F(LabelReaderTest, ReadsTheRegionAroundThePointAndPicksTheLineThere)
{
    recognizer->lines = {{QStringLiteral("Archive"), {0.5, 0.1, 0.2, 0.05}},
        {QStringLiteral("Send invoice"), {0.0, 0.48, 0.2, 0.05}}};
    const ScreenText read = reader.read({20, 450}, display);
    EXPECT_EQ(read.text, QStringLiteral("Send invoice"));
    EXPECT_EQ(read.context, QStringLiteral("Archive\nSend invoice"));
    ASSERT_EQ(screen->requests.size(), 1u);
    const CaptureRequest& asked = screen->requests.front();
    EXPECT_EQ(asked, (CaptureRequest{3, 1280, 720, GlobalRect{0, 270, 640, 360}, false}));
    ASSERT_EQ(recognizer->asked.size(), 1u);
    EXPECT_EQ(recognizer->asked.front(), std::pair(QSize(1280, 720), TextRecognizer::Accuracy::accurate));

    screen->failure = CaptureFailure::of(CaptureFailure::Kind::timedOut);
    EXPECT_EQ(reader.read({20, 450}, display), ScreenText{}) << "a failed capture reads nothing";
    EXPECT_EQ(recognizer->asked.size(), 1u);
}

TEST_F(LabelReaderTest, ReadsAWholePictureFastInRecognitionOrderCutTo6000Scalars)
{
    recognizer->lines = {{QStringLiteral("  second "), {0, 0.5, 1, 0.1}}, {QStringLiteral("first"), {0, 0, 1, 0.1}}};
    const QImage page(400, 300, QImage::Format_RGB32);
    EXPECT_EQ(reader.readAll(page), QStringLiteral("  second \nfirst"));
    EXPECT_EQ(recognizer->asked.back().second, TextRecognizer::Accuracy::fast);

    // Each read as by a step of its own, which recognises the picture afresh.
    const QString face = QString::fromUtf8("\U0001F600");
    recognizer->lines = {{face.repeated(5000), {}}, {face.repeated(5000), {}}};
    reader.forgetReadings();
    EXPECT_EQ(reader.readAll(page), face.repeated(5000) + u'\n' + face.repeated(999));
    recognizer->lines.clear();
    reader.forgetReadings();
    EXPECT_EQ(reader.readAll(page), QString());
}

TEST_F(LabelReaderTest, RecognisesAPictureOnceUntilItsReadingsAreForgotten)
{
    recognizer->lines = {{QStringLiteral("Send"), {0.45, 0.45, 0.1, 0.1}}};
    const ScreenText first = reader.read({700, 450}, display);
    EXPECT_EQ(reader.read({700, 450}, display), first) << "the same picture gives the same lines";
    EXPECT_EQ(first.text, QStringLiteral("Send"));
    EXPECT_EQ(recognizer->asked.size(), 1u);
    EXPECT_EQ(screen->requests.size(), 2u) << "the screen is still captured each time";

    screen->colour = Qt::black;
    reader.read({700, 450}, display);
    EXPECT_EQ(recognizer->asked.size(), 2u) << "a changed screen is read again";

    // A whole page read fast is not the accurate reading of the same picture.
    QImage page(1280, 720, QImage::Format_RGB32);
    page.fill(Qt::white);
    reader.readAll(page);
    reader.readAll(page);
    EXPECT_EQ(recognizer->asked.size(), 3u);

    reader.forgetReadings();
    reader.readAll(page);
    screen->colour = Qt::white;
    reader.read({700, 450}, display);
    EXPECT_EQ(recognizer->asked.size(), 5u) << "forgotten readings are read again";
}

// A recognizer that failed (its reader hung until the deadline, or broke) is
// asked nothing more in the task: the task waits for one failure, and the
// other pictures of its steps read as no text. The next task asks again.
TEST_F(LabelReaderTest, AFailedRecognitionEndsTheReadingForTheRestOfTheTask)
{
    recognizer->lines = {{QStringLiteral("Send"), {0.45, 0.45, 0.1, 0.1}}};
    recognizer->fails = true;
    QImage page(1280, 720, QImage::Format_RGB32);
    page.fill(Qt::white);
    EXPECT_EQ(reader.read({700, 450}, display), ScreenText{});
    EXPECT_EQ(reader.readAll(page), QString());
    EXPECT_EQ(reader.read({100, 100}, display), ScreenText{});
    EXPECT_EQ(recognizer->asked.size(), 1u) << "one failure a step";

    recognizer->fails = false;
    reader.forgetReadings();
    EXPECT_EQ(reader.read({700, 450}, display), ScreenText{}) << "the task's next step";
    EXPECT_EQ(recognizer->asked.size(), 1u) << "one failure a task";

    reader.beginTask();
    EXPECT_EQ(reader.read({700, 450}, display).text, QStringLiteral("Send")) << "the failure was not kept as a reading";
    EXPECT_EQ(reader.readAll(page), QStringLiteral("Send"));
    EXPECT_EQ(recognizer->asked.size(), 3u);
}

} // namespace
} // namespace nemi
