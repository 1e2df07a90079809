// Feeds arbitrary bytes to the readers of what the program and its text
// reader say to each other: the reader reads the program's pictures, the
// program the reader's lines, and either may be a broken or hostile peer.
// Beyond not crashing, each message read writes back as the very bytes it
// was read from: a picture is grey, of the size it states, with every row
// as sent; lines keep their texts and boxes to the bit.
#include "FuzzInput.h"
#include "platform/linux/TextReaderWire.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));

    if (const auto request = textreader::decodeRequest(bytes)) {
        check(request->picture.format() == QImage::Format_Grayscale8);
        check(textreader::encode(request->accuracy, request->picture) == bytes);
    }

    if (const auto lines = textreader::decodeReply(bytes)) {
        check(textreader::encode(*lines) == bytes);
    }
    return 0;
}
