#include "platform/linux/ReaderTextRecognizer.h"

#include "platform/PlatformLog.h"
#include "platform/linux/LoadedLibrary.h"
#include "platform/linux/SocketFrames.h"
#include "platform/linux/TextReaderWire.h"

#include <QDir>

#include <optional>

namespace nemi {

ReaderTextRecognizer::StartReader ReaderTextRecognizer::spawning(QString program)
{
    return [program = std::move(program)]() -> std::unique_ptr<Helper> { return HelperProcess::start(program); };
}

QString ReaderTextRecognizer::readerBesideProgram()
{
    return QDir(LoadedLibrary::programFolder()).filePath(QStringLiteral("nemi-text-reader"));
}

ReaderTextRecognizer::ReaderTextRecognizer(StartReader start, std::chrono::milliseconds deadline)
    : start_(std::move(start))
    , deadline_(deadline)
{
}

ReaderTextRecognizer::~ReaderTextRecognizer() = default;

std::vector<OCRLine> ReaderTextRecognizer::recognize(const QImage& image, Accuracy accuracy)
{
    if (image.isNull() || image.width() > textreader::maxSide || image.height() > textreader::maxSide) {
        return {};
    }
    const QByteArray request = textreader::encode(accuracy, image.convertToFormat(QImage::Format_Grayscale8));
    const std::lock_guard lock(lock_);
    // A reader that ended while idle, or that ends as this picture reaches
    // it, is started anew; a second that ends without answering has failed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (reader_ && SocketFrames::closedByPeer(reader_->socket())) {
            reader_.reset();
        }
        if (!reader_) {
            reader_ = start_();
            if (!reader_) {
                if (!std::exchange(warned_, true)) {
                    qCWarning(platformLog, "The text reader cannot be started.");
                }
                return {};
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + deadline_;
        std::optional<QByteArray> answer;
        if (SocketFrames::send(reader_->socket(), request)) {
            answer = SocketFrames::receive(reader_->socket(), deadline, textreader::maxFrame);
        }
        if (answer) {
            if (std::optional<std::vector<OCRLine>> lines = textreader::decodeReply(*answer)) {
                return std::move(*lines);
            }
            // A broken reader: the next picture starts another.
            reader_->kill();
            reader_.reset();
            return {};
        }
        const bool ended = SocketFrames::closedByPeer(reader_->socket());
        reader_->kill();
        reader_.reset();
        if (!ended) {
            // Stuck past the deadline.
            return {};
        }
    }
    return {};
}

} // namespace nemi
