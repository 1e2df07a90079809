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

std::optional<std::vector<OCRLine>> ReaderTextRecognizer::recognize(const QImage& image, Accuracy accuracy)
{
    if (image.isNull() || image.width() > textreader::maxSide || image.height() > textreader::maxSide) {
        return std::vector<OCRLine>();
    }
    const QByteArray request = textreader::encode(accuracy, image.convertToFormat(QImage::Format_Grayscale8));
    const std::lock_guard lock(lock_);
    const auto deadline = std::chrono::steady_clock::now() + deadline_;
    // Whether the reader was started for this picture: one left from an
    // earlier picture may end on its own as this one reaches it.
    bool startedForIt = false;
    for (;;) {
        if (reader_ && SocketFrames::closedByPeer(reader_->socket())) {
            reader_.reset();
        }
        if (!reader_) {
            reader_ = start_();
            if (!reader_) {
                if (!std::exchange(warned_, true)) {
                    qCWarning(platformLog, "The text reader cannot be started.");
                }
                return std::nullopt;
            }
            startedForIt = true;
        }
        std::optional<QByteArray> answer;
        if (SocketFrames::send(reader_->socket(), request, deadline)) {
            answer = SocketFrames::receive(reader_->socket(), deadline, textreader::maxFrame);
        }
        if (answer) {
            if (std::optional<std::vector<OCRLine>> lines = textreader::decodeReply(*answer)) {
                return lines;
            }
            stop(QStringLiteral("answered what is not a reading"));
            return std::nullopt;
        }
        const bool ended = SocketFrames::closedByPeer(reader_->socket());
        if (ended && !startedForIt) {
            // Its idle end met the picture.
            reader_.reset();
            continue;
        }
        stop(ended ? QStringLiteral("ended without answering")
                   : QStringLiteral("did not answer within %1 ms").arg(deadline_.count()));
        return std::nullopt;
    }
}

void ReaderTextRecognizer::stop(const QString& why)
{
    qCWarning(platformLog).noquote()
        << QStringLiteral("The text reader %1 and was stopped; the picture's text is not read.").arg(why);
    reader_->kill();
    reader_.reset();
}

} // namespace nemi
