#pragma once

#include "platform/TextRecognizer.h"
#include "platform/linux/HelperProcess.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace nemi {

// Text recognition by a process of the program's own (nemi-text-reader),
// which alone maps Tesseract, its model and the image libraries it pulls in:
// some 8 MB that a program running all day would otherwise keep for the few
// minutes computer use reads the screen.
// - The reader starts on the first picture; it ends on its own once it has
//   read nothing for a while (textreader::idleExit), and the next picture
//   starts another.
// - Pictures go one at a time, in grey. A reader that does not answer
//   within the deadline is killed, and the picture reads as nothing; one
//   that ended before answering (its idle end met the picture) is started
//   again for it, once.
class ReaderTextRecognizer final : public TextRecognizer {
public:
    // Long enough for a whole page of a large screen, read on a busy machine.
    static constexpr std::chrono::milliseconds replyDeadline{60000};

    // Null when no reader can be started.
    using StartReader = std::function<std::unique_ptr<Helper>()>;

    // The reader program, given the number of its socket.
    static StartReader spawning(QString program);
    // Where the reader is installed: beside the program.
    static QString readerBesideProgram();

    explicit ReaderTextRecognizer(StartReader start = spawning(readerBesideProgram()),
        std::chrono::milliseconds deadline = replyDeadline);
    ~ReaderTextRecognizer() override;
    ReaderTextRecognizer(const ReaderTextRecognizer&) = delete;
    ReaderTextRecognizer& operator=(const ReaderTextRecognizer&) = delete;

    std::vector<OCRLine> recognize(const QImage& image, Accuracy accuracy) override;

private:
    const StartReader start_;
    const std::chrono::milliseconds deadline_;
    std::mutex lock_;
    std::unique_ptr<Helper> reader_;
    bool warned_ = false;
};

} // namespace nemi
