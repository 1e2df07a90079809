// Feeds arbitrary bytes to the readers of what the program and its movie
// reader say to each other: the program reads the reader's replies, the
// reader the program's requests, and either may be a broken or hostile peer.
// Beyond not crashing: a request reads back from its own writing as the very
// bytes it was read from; a reply writes as a message that reads again and
// writes the same (the first writing may settle what the wire lets differ, a
// flag's byte or an empty text's form); a frame holds exactly its rows.
#include "FuzzInput.h"
#include "cats/decoding/linux/MovieReaderWire.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));

    if (const auto request = moviereader::decodeRequest(bytes)) {
        check(moviereader::encode(*request) == bytes);
    }

    if (const auto reply = moviereader::decodeReply(bytes)) {
        if (reply->answer == moviereader::Answer::frame) {
            check(reply->width >= 1 && reply->height >= 1
                && reply->pixels.size() == qsizetype(reply->width) * reply->height * 4);
        }
        const QByteArray written = moviereader::encode(*reply);
        const auto again = moviereader::decodeReply(written);
        check(again.has_value() && again->answer == reply->answer && moviereader::encode(*again) == written);
    }
    return 0;
}
