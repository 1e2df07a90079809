#include "platform/linux/ReaderTextRecognizer.h"

#include "support/platform/LogCapture.h"
#include "support/platform/StandInTextReaders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

using test::StandInTextReaders;
using test::TextReading;

QImage pictureOfWidth(int width)
{
    QImage picture(width, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The text a recognition read: its lines' texts; none when it failed.
std::optional<QStringList> read(ReaderTextRecognizer& recognizer, int width)
{
    const std::optional<std::vector<OCRLine>> lines = recognizer.recognize(
        pictureOfWidth(width), TextRecognizer::Accuracy::fast);
    if (!lines) {
        return std::nullopt;
    }
    QStringList texts;
    for (const OCRLine& line : *lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(ReaderTextRecognizer, OneReaderReadsEveryPictureWhileItRuns)
{
    StandInTextReaders readers;
    ReaderTextRecognizer recognizer(readers.start(), 3s);
    EXPECT_EQ(readers.started, 0) << "none before the first picture";
    EXPECT_EQ(read(recognizer, 40), QStringList{QStringLiteral("40")});
    EXPECT_EQ(read(recognizer, 41), QStringList{QStringLiteral("41")});
    EXPECT_EQ(readers.started, 1);
}

// A reader ends on its own once idle; whether that end comes before the next
// picture or meets it, the picture is read by a new one, and a reader that
// cannot read it comes to a failed read, never to a wait without end.
TEST(ReaderTextRecognizer, AnEndedReaderIsStartedAgainAndAFailedOneFailsTheRead)
{
    const struct {
        const char* what;
        std::vector<TextReading> readings; // one per picture sent, in turn
        std::optional<QStringList> second; // what the second picture reads as
        int started;
    } cases[] = {
        {"ended idle after the first", {TextReading::answerAndEnd, TextReading::answer},
            QStringList{QStringLiteral("2")}, 2},
        {"its idle end met the picture", {TextReading::answer, TextReading::endUnread, TextReading::answer},
            QStringList{QStringLiteral("2")}, 2},
        {"ended without reading it twice", {TextReading::answer, TextReading::endUnread, TextReading::endUnread},
            std::nullopt, 2},
        {"stuck past the deadline", {TextReading::answer, TextReading::stall}, std::nullopt, 1},
        {"answered nonsense", {TextReading::answer, TextReading::garble}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        StandInTextReaders readers;
        readers.script = [&c](int picture) {
            return c.readings[static_cast<std::size_t>(std::min<int>(picture, static_cast<int>(c.readings.size())) - 1)];
        };
        ReaderTextRecognizer recognizer(readers.start(), 500ms);
        EXPECT_EQ(read(recognizer, 1), QStringList{QStringLiteral("1")}) << c.what;
        EXPECT_EQ(read(recognizer, 2), c.second) << c.what;
        EXPECT_EQ(readers.started, c.started) << c.what;
        // Whatever became of that reader, the next picture is read.
        readers.script = [](int) { return TextReading::answer; };
        EXPECT_EQ(read(recognizer, 3), QStringList{QStringLiteral("3")}) << c.what;
    }
}

TEST(ReaderTextRecognizer, NoReaderFailsTheRead)
{
    int asked = 0;
    ReaderTextRecognizer recognizer([&asked] {
        ++asked;
        return std::unique_ptr<Helper>();
    });
    EXPECT_FALSE(recognizer.recognize(pictureOfWidth(5), TextRecognizer::Accuracy::accurate));
    EXPECT_FALSE(recognizer.recognize(pictureOfWidth(5), TextRecognizer::Accuracy::accurate));
    EXPECT_EQ(asked, 2) << "each picture tries again";
}

// However the reader fails, the read fails within one deadline, once, with a
// line that says why: a reader that reads nothing of a picture larger than
// the socket holds, one that never answers, one that answers nonsense, and
// one started for the picture that ends without answering (not started
// again: that was no idle end).
TEST(ReaderTextRecognizer, AHungOrBrokenReaderFailsTheReadWithinOneDeadlineAndSaysWhy)
{
    // Long beside what the read does besides waiting (a screen's worth of
    // grey made and sent, slow on a loaded machine), so that a second wait
    // is told from one.
    constexpr auto deadline = 1s;
    const struct {
        const char* what;
        bool deaf;
        TextReading reading;
        const char* said;
    } cases[] = {
        {"reads nothing", true, TextReading::answer,
            "The text reader did not answer within 1000 ms and was stopped; the picture's text is not read."},
        {"never answers", false, TextReading::stall,
            "The text reader did not answer within 1000 ms and was stopped; the picture's text is not read."},
        {"answers nonsense", false, TextReading::garble,
            "The text reader answered what is not a reading and was stopped; the picture's text is not read."},
        {"ends without answering", false, TextReading::endUnread,
            "The text reader ended without answering and was stopped; the picture's text is not read."},
    };
    for (const auto& c : cases) {
        StandInTextReaders readers;
        readers.deaf = c.deaf;
        readers.script = [&c](int) { return c.reading; };
        ReaderTextRecognizer recognizer(readers.start(), deadline);
        // A 4000 x 1000 screen's worth of grey: more than a socket buffers.
        QImage screen(4000, 1000, QImage::Format_RGB32);
        screen.fill(Qt::white);
        const test::LogCapture logs;
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(recognizer.recognize(screen, TextRecognizer::Accuracy::fast)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 2 * deadline) << c.what;
        EXPECT_EQ(logs.lines("nemi.platform"), std::vector<QString>{QString::fromUtf8(c.said)}) << c.what;
        EXPECT_EQ(readers.started, 1) << c.what;
    }
}

} // namespace
} // namespace nemi
