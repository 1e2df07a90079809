#pragma once

#include <QImage>
#include <QString>

#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace nemi::catgen {

// Writes one QuickTime Animation movie, its frames stored with straight
// alpha, in-process through FFmpeg's libraries. Every failure is a sentence.
class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    QString open(const QString& path, int width, int height, int framesPerSecond);
    // A frame in QImage::Format_ARGB32_Premultiplied of the movie's size.
    QString write(const QImage& frame);
    // Flushes the encoder and completes the file.
    QString finish();

private:
    QString drain();

    QString m_path;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    long long m_next = 0;
    bool m_headerWritten = false;
};

} // namespace nemi::catgen
