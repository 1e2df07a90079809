// nemi-text-reader SOCKET: the program's text reader. It reads the pictures
// the program sends over the socket it inherited (its only way in: the
// reader has no address anyone else could open) and answers each with the
// lines of text in it, until the program closes the socket or sends nothing
// for a while. Tesseract runs here rather than in the program, which would
// otherwise keep it and its model mapped for as long as it runs.

#include "platform/linux/SocketFrames.h"
#include "platform/linux/TextReaderWire.h"
#include "platform/linux/tesseract/TesseractRecognizer.h"

#include <QByteArray>

#include <climits>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    bool ok = false;
    const int socket = argc == 2 ? QByteArray(argv[1]).toInt(&ok) : -1;
    if (!ok || socket <= STDERR_FILENO || ::fcntl(socket, F_GETFD) < 0) {
        return 2;
    }
    // Nothing else the program had open is the reader's.
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(socket) - 1, 0);
    ::close_range(static_cast<unsigned>(socket) + 1, UINT_MAX, 0);
    std::signal(SIGPIPE, SIG_IGN);
    namespace textreader = nemi::textreader;
    nemi::TesseractRecognizer recognizer;
    // Ends when the program closed its end, sent what is not a picture, or
    // sent nothing for the idle while.
    while (const std::optional<QByteArray> frame = nemi::SocketFrames::receive(
               socket, std::chrono::steady_clock::now() + textreader::idleExit, textreader::maxFrame)) {
        const std::optional<textreader::Request> request = textreader::decodeRequest(*frame);
        if (!request
            || !nemi::SocketFrames::send(socket, textreader::encode(recognizer.recognize(request->picture, request->accuracy)))) {
            return 0;
        }
    }
    return 0;
}
