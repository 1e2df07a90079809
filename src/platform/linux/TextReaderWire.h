#pragma once

#include "core/system/OCRLinePicker.h"
#include "platform/TextRecognizer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// What the program and its text reader (nemi-text-reader, the process that
// alone maps Tesseract, its model and its image libraries) say to each other
// over their socket: a picture to read, then its lines, each message a frame
// (SocketFrames).
namespace nemi::textreader {

// A reader that has read nothing for this long ends: the text recognizer is
// mapped only while computer use reads the screen.
inline constexpr std::chrono::seconds idleExit{20};

// The widest and tallest picture sent: a desktop of four 4K screens side by side.
inline constexpr int maxSide = 16384;
// The most one frame may hold: a picture of the largest area read at once
// (64 megapixels, grey), and its header; a longer one is a broken peer.
inline constexpr std::uint32_t maxFrame = 64 * 1024 * 1024 + 64;
// The most lines in one reply.
inline constexpr std::uint32_t maxLines = 100000;

struct Request {
    TextRecognizer::Accuracy accuracy = TextRecognizer::Accuracy::fast;
    // Grey, 8 bits a pixel.
    QImage picture;
};

QByteArray encode(TextRecognizer::Accuracy accuracy, const QImage& grey);
QByteArray encode(const std::vector<OCRLine>& lines);
// Nothing for bytes that are not a whole message of the kind.
std::optional<Request> decodeRequest(QByteArrayView bytes);
std::optional<std::vector<OCRLine>> decodeReply(QByteArrayView bytes);

} // namespace nemi::textreader
