#include "platform/linux/tesseract/TesseractRecognizer.h"

#include "core/system/OCRLinePicker.h"
#include "platform/linux/ReaderTextRecognizer.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace nemi {
namespace {

int ocrArgc = 1;
char ocrProgramName[] = "nemi_platform_tests";
char* ocrArgv[] = {ocrProgramName, nullptr};

// A 640 x 360 picture as a label read takes one, white, with lines of
// DejaVu Sans at 14 pixels.
QImage screenWith(const std::vector<std::pair<QPoint, QString>>& lines)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_GE(id, 0) << "fonts-dejavu-core";
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(14);
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    for (const auto& [at, text] : lines) {
        painter.drawText(at, text);
    }
    return image;
}

// The threads this process runs now, but for those of Qt's pools (Qt scales
// big pictures on them, as many as it likes).
std::ptrdiff_t threadCount()
{
    std::ptrdiff_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        QFile name(QString::fromStdString((task.path() / "comm").string()));
        count += name.open(QIODevice::ReadOnly) && name.readAll().trimmed() != "Thread (pooled)" ? 1 : 0;
    }
    return count;
}

TEST(TesseractRecognizer, ReadsAControlsLabelAndPickNamesItsLine)
{
    QGuiApplication app(ocrArgc, ocrArgv);
    const QImage screen = screenWith({{{40, 60}, QStringLiteral("Inbox")}, {{300, 184}, QStringLiteral("Send invoice")},
        {{300, 300}, QStringLiteral("Archive")}, {{40, 330}, QStringLiteral("Ref QX7-recieve")}});
    TesseractRecognizer recognizer;
    const std::ptrdiff_t threadsBefore = threadCount();
    const std::vector<OCRLine> lines
        = recognizer.recognize(screen, TextRecognizer::Accuracy::accurate).value_or(std::vector<OCRLine>());
    // Threads that Tesseract split the reading over would stay for the
    // next: their spinning waits made reads many times slower on a busy machine.
    EXPECT_EQ(threadCount(), threadsBefore) << "read on the calling thread alone";
    std::vector<QString> texts;
    for (const OCRLine& line : lines) {
        texts.push_back(line.text);
    }
    ASSERT_EQ(texts, (std::vector<QString>{QStringLiteral("Inbox"), QStringLiteral("Send invoice"),
                         QStringLiteral("Archive"), QStringLiteral("Ref QX7-recieve")}))
        << "codes and misspellings as written";
    const Rect box = lines[1].box;
    EXPECT_NEAR(box.x, 300.0 / 640, 0.01);
    EXPECT_NEAR(box.y + box.h, 184.0 / 360, 0.02) << "boxes from the top left";

    // The middle of the line's first word, normalised.
    const ScreenText read = OCRLinePicker::pick(lines, {315.0 / 640, 178.0 / 360});
    EXPECT_EQ(read.text, QStringLiteral("Send invoice"));
    EXPECT_EQ(read.context, QStringLiteral("Inbox\nSend invoice\nArchive\nRef QX7-recieve"));

    EXPECT_EQ(recognizer.recognize(QImage(), TextRecognizer::Accuracy::fast), std::vector<OCRLine>());
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(recognizer.recognize(blank, TextRecognizer::Accuracy::fast), std::vector<OCRLine>());
}

// The program reads through its text reader, a process of its own: the
// same lines, in the same places. What the reader reads is asked here, not
// how long a step waits for it: a loaded machine's start of the reader and
// its Tesseract may take longer than a step's deadline.
TEST(TesseractRecognizer, ReadsTheSameInTheProgramsTextReader)
{
    QGuiApplication app(ocrArgc, ocrArgv);
    const QImage screen = screenWith({{{300, 184}, QStringLiteral("Send invoice")}, {{40, 330}, QStringLiteral("Ref QX7-recieve")}});
    ReaderTextRecognizer reader(
        ReaderTextRecognizer::spawning(QStringLiteral(NEMI_TEXT_READER)), std::chrono::minutes(1));
    const std::vector<OCRLine> lines
        = reader.recognize(screen, TextRecognizer::Accuracy::accurate).value_or(std::vector<OCRLine>());
    EXPECT_EQ(lines, TesseractRecognizer().recognize(screen, TextRecognizer::Accuracy::accurate));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Send invoice"));
    EXPECT_EQ(reader.recognize(QImage(), TextRecognizer::Accuracy::fast), std::vector<OCRLine>());
}

} // namespace
} // namespace nemi
