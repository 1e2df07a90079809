#pragma once

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/ReaderTextRecognizer.h"
#include "platform/linux/SocketFrames.h"
#include "platform/linux/TextReaderWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace nemi::test {

// What a stand-in text reader does with one picture.
enum class TextReading {
    answer,
    answerAndEnd, // answers, then ends, as a reader whose idle while ran out
    endUnread,    // ends without answering, as one whose idle end met the picture
    stall,        // never answers
    garble,       // answers what is not a reply
};

// Text readers over socket pairs, each on a thread of its own, reading as
// the test says and answering one line that names the picture's width; they
// count their starts and the pictures they were sent. A deaf one never reads
// its socket at all, as a reader stopped or hung before its first picture.
class StandInTextReaders {
public:
    std::function<TextReading(int picture)> script = [](int) { return TextReading::answer; };
    std::atomic<bool> deaf = false;

    ReaderTextRecognizer::StartReader start()
    {
        return [this]() -> std::unique_ptr<Helper> {
            ++started;
            return std::make_unique<StandIn>(*this);
        };
    }

    std::atomic<int> started = 0;
    std::atomic<int> pictures = 0;

private:
    class StandIn final : public Helper {
    public:
        explicit StandIn(StandInTextReaders& readers)
        {
            int ends[2] = {-1, -1};
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            program_.reset(ends[0]);
            reader_.reset(ends[1]);
            thread_ = std::thread([this, &readers] { readers.deaf ? waitToBeKilled() : serve(readers); });
        }
        ~StandIn() override
        {
            kill();
            thread_.join();
        }
        int socket() const override { return program_.get(); }
        void kill() override { ::shutdown(reader_.get(), SHUT_RDWR); }

    private:
        void waitToBeKilled()
        {
            pollfd gone{reader_.get(), POLLRDHUP, 0};
            while (::poll(&gone, 1, -1) < 0 && errno == EINTR) { }
        }

        void serve(StandInTextReaders& readers)
        {
            while (const auto frame = SocketFrames::receive(reader_.get(), std::nullopt, textreader::maxFrame)) {
                const auto request = textreader::decodeRequest(*frame);
                ASSERT_TRUE(request);
                const std::vector<OCRLine> lines{{QString::number(request->picture.width()), {0, 0, 1, 1}}};
                switch (readers.script(++readers.pictures)) {
                case TextReading::answer:
                    SocketFrames::send(reader_.get(), textreader::encode(lines));
                    break;
                case TextReading::answerAndEnd:
                    SocketFrames::send(reader_.get(), textreader::encode(lines));
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    return;
                case TextReading::endUnread:
                    ::shutdown(reader_.get(), SHUT_RDWR);
                    return;
                case TextReading::stall:
                    break;
                case TextReading::garble:
                    SocketFrames::send(reader_.get(), QByteArrayLiteral("\x07garbage"));
                    break;
                }
            }
        }

        FileDescriptor program_;
        FileDescriptor reader_;
        std::thread thread_;
    };
};

} // namespace nemi::test
