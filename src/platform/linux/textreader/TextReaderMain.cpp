// nemi-text-reader SOCKET: the program's text reader. It reads the pictures
// the program sends over the socket it inherited (its only way in: the
// reader has no address anyone else could open) and answers each with the
// lines of text in it, until the program closes the socket or sends nothing
// for a while. Tesseract runs here rather than in the program, which would
// otherwise keep it and its model mapped for as long as it runs.

#include "platform/linux/HelperProcess.h"
#include "platform/linux/SocketFrames.h"
#include "platform/linux/TextReaderWire.h"
#include "platform/linux/tesseract/TesseractRecognizer.h"

#include <optional>
#include <vector>

int main(int argc, char** argv)
{
    const std::optional<int> inherited = nemi::HelperProcess::inheritedSocket(argc == 2 ? argv[1] : nullptr);
    if (!inherited) {
        return 2;
    }
    const int socket = *inherited;
    namespace textreader = nemi::textreader;
    nemi::TesseractRecognizer recognizer;
    // Ends when the program closed its end, sent what is not a picture, or
    // sent nothing for the idle while.
    while (const std::optional<QByteArray> frame = nemi::SocketFrames::receive(
               socket, std::chrono::steady_clock::now() + textreader::idleExit, textreader::maxFrame)) {
        const std::optional<textreader::Request> request = textreader::decodeRequest(*frame);
        if (!request) {
            return 0;
        }
        // A picture Tesseract could not read (its model did not load, or it
        // gave up on the picture) is answered as one without text.
        const std::vector<nemi::OCRLine> lines
            = recognizer.recognize(request->picture, request->accuracy).value_or(std::vector<nemi::OCRLine>());
        if (!nemi::SocketFrames::send(socket, textreader::encode(lines))) {
            return 0;
        }
    }
    return 0;
}
