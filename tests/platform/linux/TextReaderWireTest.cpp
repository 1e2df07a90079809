#include "platform/linux/TextReaderWire.h"

#include <gtest/gtest.h>

#include <QColor>

namespace nemi::textreader {
namespace {

// A grey picture whose rows are padded in memory: the wire carries the
// pixels, not the padding.
QImage paddedGrey(int width, int height)
{
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grey.scanLine(y)[x] = static_cast<uchar>(x * 7 + y * 13);
        }
    }
    return grey;
}

TEST(TextReaderWire, PicturesAndLinesComeBackAsSent)
{
    const QImage grey = paddedGrey(13, 5);
    ASSERT_GT(grey.bytesPerLine(), grey.width()) << "the rows carry padding";
    for (const TextRecognizer::Accuracy accuracy : {TextRecognizer::Accuracy::fast, TextRecognizer::Accuracy::accurate}) {
        const std::optional<Request> request = decodeRequest(encode(accuracy, grey));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->accuracy, accuracy);
        EXPECT_EQ(request->picture, grey);
    }

    const std::vector<OCRLine> lines{{QStringLiteral("Envoyer la facture – ✓"), {0.1, 0.2, 0.3, 0.04}},
        {QString(), {0, 0, 1, 1}}, {QStringLiteral("Archive"), {0.5, 0.75, 0.125, 0.0625}}};
    EXPECT_EQ(decodeReply(encode(lines)), lines);
    EXPECT_EQ(decodeReply(encode(std::vector<OCRLine>())), std::vector<OCRLine>());
}

// Bytes that are not a whole message are refused, not half read.
TEST(TextReaderWire, RefusesWhatIsNotOneWholeMessage)
{
    const QByteArray good = encode(TextRecognizer::Accuracy::fast, paddedGrey(4, 3));
    ASSERT_TRUE(decodeRequest(good));
    // The header: accuracy, then width and height, each 32 bits little end first.
    const auto with = [&good](qsizetype at, char byte) {
        QByteArray changed = good;
        changed[at] = byte;
        return changed;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } requests[] = {
        {"no header", QByteArray(good.first(5))},
        {"an accuracy beyond the last", with(0, 2)},
        {"no width", with(1, 0)},
        {"no height", with(5, 0)},
        {"wider than any screen", with(3, 0x7f)},
        {"a pixel short", good.chopped(1)},
        {"a pixel too many", good + 'x'},
    };
    for (const auto& request : requests) {
        EXPECT_FALSE(decodeRequest(request.bytes)) << request.what;
    }

    const QByteArray reply = encode(std::vector<OCRLine>{{QStringLiteral("OK"), {0, 0, 1, 1}}});
    QByteArray countBeyondBytes = reply;
    countBeyondBytes[0] = 100;
    const QByteArray replies[] = {reply.chopped(1), reply + 'x', countBeyondBytes, QByteArray()};
    for (const QByteArray& bytes : replies) {
        EXPECT_FALSE(decodeReply(bytes)) << bytes.toHex().toStdString();
    }
}

} // namespace
} // namespace nemi::textreader
