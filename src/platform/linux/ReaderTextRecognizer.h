#pragma once

#include "platform/TextRecognizer.h"
#include "platform/linux/HelperProcess.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nemi {

// Text recognition by a process of the program's own (nemi-text-reader),
// which alone maps Tesseract, its model and the image libraries it pulls in:
// some 8 MB that a program running all day would otherwise keep for the few
// minutes computer use reads the screen.
// - The reader starts on the first picture; it ends on its own once it has
//   read nothing for a while (textreader::idleExit), and the next picture
//   starts another.
// - Pictures go one at a time, in grey. Each is read within the deadline,
//   starting the reader included: one left from an earlier picture that
//   ended as this one reached it (its idle end) is started again, once,
//   within the same deadline. A reader that does not answer in time, answers
//   nonsense or ends without answering is stopped, the failure is logged and
//   the picture reads as a failure (none), so that its caller need not wait
//   on it again at once; the next picture starts a new reader.
class ReaderTextRecognizer final : public TextRecognizer {
public:
    // What one step of computer use can wait for its text: a whole
    // screenshot reads in well under a second and the few lines around a
    // click in a quarter of one, a reader's start and model included, even
    // on a busy machine and under the sanitizers.
    static constexpr std::chrono::milliseconds replyDeadline{5000};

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

    std::optional<std::vector<OCRLine>> recognize(const QImage& image, Accuracy accuracy) override;

private:
    // Stops the reader, logging why.
    void stop(const QString& why);

    const StartReader start_;
    const std::chrono::milliseconds deadline_;
    std::mutex lock_;
    std::unique_ptr<Helper> reader_;
    bool warned_ = false;
};

} // namespace nemi
