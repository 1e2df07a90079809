#include "platform/linux/ReaderTextRecognizer.h"

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/SocketFrames.h"
#include "platform/linux/TextReaderWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// What a stand-in reader does with one picture.
enum class Reading {
    answer,
    answerAndEnd, // answers, then ends, as a reader whose idle while ran out
    endUnread, // ends without answering, as one whose idle end met the picture
    stall, // never answers
    garble, // answers what is not a reply
};

// Text readers over socket pairs, each on a thread of its own, reading as
// the test says and answering one line that names the picture's width; they
// count their starts and the pictures they were sent.
class StandInReaders {
public:
    std::function<Reading(int picture)> script = [](int) { return Reading::answer; };

    ReaderTextRecognizer::StartReader start()
    {
        return [this]() -> std::unique_ptr<Helper> {
            ++started;
            return std::make_unique<StandIn>(*this);
        };
    }

    int started = 0;
    std::atomic<int> pictures = 0;

private:
    class StandIn final : public Helper {
    public:
        explicit StandIn(StandInReaders& readers)
        {
            int ends[2] = {-1, -1};
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            program_.reset(ends[0]);
            reader_.reset(ends[1]);
            thread_ = std::thread([this, &readers] { serve(readers); });
        }
        ~StandIn() override
        {
            kill();
            thread_.join();
        }
        int socket() const override { return program_.get(); }
        void kill() override { ::shutdown(reader_.get(), SHUT_RDWR); }

    private:
        void serve(StandInReaders& readers)
        {
            while (const auto frame = SocketFrames::receive(reader_.get(), std::nullopt, textreader::maxFrame)) {
                const auto request = textreader::decodeRequest(*frame);
                ASSERT_TRUE(request);
                const std::vector<OCRLine> lines{{QString::number(request->picture.width()), {0, 0, 1, 1}}};
                switch (readers.script(++readers.pictures)) {
                case Reading::answer:
                    SocketFrames::send(reader_.get(), textreader::encode(lines));
                    break;
                case Reading::answerAndEnd:
                    SocketFrames::send(reader_.get(), textreader::encode(lines));
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    return;
                case Reading::endUnread:
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    return;
                case Reading::stall:
                    break;
                case Reading::garble:
                    SocketFrames::send(reader_.get(), QByteArrayLiteral("\x07garbage"));
                    break;
                }
            }
        }

        FileDescriptor program_;
        FileDescriptor reader_;
        std::thread thread_;
    };
};

QImage pictureOfWidth(int width)
{
    QImage picture(width, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The text a recognition read: its lines' texts.
QStringList read(ReaderTextRecognizer& recognizer, int width)
{
    QStringList texts;
    for (const OCRLine& line : recognizer.recognize(pictureOfWidth(width), TextRecognizer::Accuracy::fast)) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(ReaderTextRecognizer, OneReaderReadsEveryPictureWhileItRuns)
{
    StandInReaders readers;
    ReaderTextRecognizer recognizer(readers.start(), 3s);
    EXPECT_EQ(readers.started, 0) << "none before the first picture";
    EXPECT_EQ(read(recognizer, 40), QStringList{QStringLiteral("40")});
    EXPECT_EQ(read(recognizer, 41), QStringList{QStringLiteral("41")});
    EXPECT_EQ(readers.started, 1);
}

// A reader ends on its own once idle; whether that end comes before the next
// picture or meets it, the picture is read by a new one, and a reader that
// cannot read it comes to nothing read, never to a wait without end.
TEST(ReaderTextRecognizer, AnEndedReaderIsStartedAgainAndAFailedOneReadsNothing)
{
    const struct {
        const char* what;
        std::vector<Reading> readings; // one per picture sent, in turn
        QStringList second; // what the second picture reads as
        int started;
    } cases[] = {
        {"ended idle after the first", {Reading::answerAndEnd, Reading::answer}, {QStringLiteral("2")}, 2},
        {"its idle end met the picture", {Reading::answer, Reading::endUnread, Reading::answer}, {QStringLiteral("2")}, 2},
        {"ended without reading it twice", {Reading::answer, Reading::endUnread, Reading::endUnread}, {}, 2},
        {"stuck past the deadline", {Reading::answer, Reading::stall}, {}, 1},
        {"answered nonsense", {Reading::answer, Reading::garble}, {}, 1},
    };
    for (const auto& c : cases) {
        StandInReaders readers;
        readers.script = [&c](int picture) {
            return c.readings[static_cast<std::size_t>(std::min<int>(picture, static_cast<int>(c.readings.size())) - 1)];
        };
        ReaderTextRecognizer recognizer(readers.start(), 500ms);
        EXPECT_EQ(read(recognizer, 1), QStringList{QStringLiteral("1")}) << c.what;
        EXPECT_EQ(read(recognizer, 2), c.second) << c.what;
        EXPECT_EQ(readers.started, c.started) << c.what;
        // Whatever became of that reader, the next picture is read.
        readers.script = [](int) { return Reading::answer; };
        EXPECT_EQ(read(recognizer, 3), QStringList{QStringLiteral("3")}) << c.what;
    }
}

TEST(ReaderTextRecognizer, NoReaderReadsNothing)
{
    int asked = 0;
    ReaderTextRecognizer recognizer([&asked] {
        ++asked;
        return std::unique_ptr<Helper>();
    });
    EXPECT_TRUE(recognizer.recognize(pictureOfWidth(5), TextRecognizer::Accuracy::accurate).empty());
    EXPECT_TRUE(recognizer.recognize(pictureOfWidth(5), TextRecognizer::Accuracy::accurate).empty());
    EXPECT_EQ(asked, 2) << "each picture tries again";
}

} // namespace
} // namespace nemi
