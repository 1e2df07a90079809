#include "cats/decoding/linux/DecoderProcesses.h"

#include "cats/CatsLog.h"
#include "cats/decoding/linux/MovieReaderWire.h"
#include "platform/linux/HelperProcess.h"
#include "platform/linux/SocketFrames.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace nemi {

using moviereader::Answer;
using moviereader::Op;
using moviereader::Reply;
using moviereader::Request;

// The readers left idle and the handles held; shared with every reader and
// handle, which may outlive the DecoderProcesses.
struct DecoderProcesses::Pool {
    QString reader;
    QString module;
    std::mutex lock;
    std::vector<std::unique_ptr<HelperProcess>> idle;
    int holds = 0;
    // The idle news is on its way to the GUI thread: handles taken and let go
    // one after another end in one piece of news, not one each.
    bool idleNewsDue = false;
    bool warned = false;
    DecoderProcesses* owner = nullptr; // null once it is gone

    // Tells a reader left idle; one that ended meanwhile is let go at take().
    static void tell(const HelperProcess& idleReader, Op op)
    {
        SocketFrames::send(idleReader.socket(), moviereader::encode(Request{op, {}, {}}));
    }

    // A running reader for one movie; null when none can start. A new one
    // waits for more until let go.
    std::unique_ptr<HelperProcess> take()
    {
        std::unique_ptr<HelperProcess> taken;
        {
            const std::lock_guard held(lock);
            while (!idle.empty() && !taken) {
                taken = std::move(idle.back());
                idle.pop_back();
                // One that ended while idle is let go here.
                if (SocketFrames::closedByPeer(taken->socket())) {
                    taken.reset();
                }
            }
        }
        if (!taken) {
            taken = HelperProcess::start(reader, {module});
        }
        if (!taken) {
            const std::lock_guard held(lock);
            if (!std::exchange(warned, true)) {
                qCWarning(catsLog).noquote() << "The video decoder can't be started:" << reader;
            }
        }
        return taken;
    }

    // The movie is done with; its reader, if sound, waits for the next.
    void give(std::unique_ptr<HelperProcess> done)
    {
        if (!done) {
            return;
        }
        const std::lock_guard held(lock);
        if (holds == 0) {
            // Read under a handle already let go: it must not wait for ever.
            tell(*done, Op::letGo);
        }
        idle.push_back(std::move(done));
    }

    void hold()
    {
        const std::lock_guard held(lock);
        if (holds++ == 0) {
            for (const auto& waiting : idle) {
                tell(*waiting, Op::hold);
            }
        }
    }

    void release()
    {
        const std::lock_guard held(lock);
        if (--holds != 0) {
            return;
        }
        for (const auto& waiting : idle) {
            tell(*waiting, Op::letGo);
        }
        if (owner != nullptr && !std::exchange(idleNewsDue, true)) {
            // The owner, which the call needs alive, holds this pool.
            QMetaObject::invokeMethod(owner, [this, owner = owner] {
                {
                    const std::lock_guard told(lock);
                    idleNewsDue = false;
                    if (holds != 0) {
                        // Another burst began; its end tells.
                        return;
                    }
                }
                if (owner->onIdle) {
                    owner->onIdle();
                }
            }, Qt::QueuedConnection);
        }
    }
};

namespace {

// One question to a reader; nothing when it died, broke or did not answer in time.
std::optional<Reply> ask(const HelperProcess& reader, const Request& request)
{
    if (!SocketFrames::send(reader.socket(), moviereader::encode(request))) {
        return std::nullopt;
    }
    const std::optional<QByteArray> answer = SocketFrames::receive(reader.socket(),
        std::chrono::steady_clock::now() + DecoderProcesses::replyDeadline, moviereader::maxFrame);
    return answer ? moviereader::decodeReply(*answer) : std::nullopt;
}

// A frame as the reader sent it: converted already, or why not.
class ReadFrame final : public MovieFrame {
public:
    explicit ReadFrame(Reply reply)
        : reply_(std::move(reply))
    {
    }
    const Reply& reply() const { return reply_; }

private:
    Reply reply_;
};

class ProcessReader final : public MovieReader {
public:
    ProcessReader(std::shared_ptr<DecoderProcesses::Pool> pool, std::unique_ptr<HelperProcess> reader, MovieTrack track)
        : pool_(std::move(pool))
        , reader_(std::move(reader))
        , track_(std::move(track))
    {
    }
    ~ProcessReader() override { pool_->give(std::move(reader_)); }

    const MovieTrack& track() const override { return track_; }

    std::unique_ptr<MovieFrame> nextFrame() override
    {
        if (!reader_) {
            return nullptr;
        }
        std::optional<Reply> reply = ask(*reader_, Request{Op::next, {}, {}});
        if (!reply || reply->answer == Answer::track || reply->answer == Answer::length) {
            // A reader that died mid-movie: the movie is broken, not short.
            reader_->kill();
            reader_.reset();
            Reply broken;
            broken.answer = Answer::fault;
            broken.fault = MovieFault::cannotDecode;
            return std::make_unique<ReadFrame>(std::move(broken));
        }
        if (reply->answer == Answer::end) {
            return nullptr;
        }
        return std::make_unique<ReadFrame>(std::move(*reply));
    }

private:
    std::shared_ptr<DecoderProcesses::Pool> pool_;
    std::unique_ptr<HelperProcess> reader_;
    MovieTrack track_;
};

// The reader converted the frame; this keeps its pixels in a buffer of its
// own that the next frame reuses, as a converter does.
class ReadConverter final : public BgraConverter {
public:
    explicit ReadConverter(DecodeLimits limits)
        : limits_(limits)
    {
    }

    Result<std::optional<MutableBgraView>, MovieFault> convert(const MovieFrame& frame) override
    {
        const auto* read = dynamic_cast<const ReadFrame*>(&frame);
        if (!read || read->reply().answer == Answer::noPixels) {
            return std::nullopt;
        }
        const Reply& reply = read->reply();
        if (reply.answer == Answer::fault) {
            return std::unexpected(reply.fault);
        }
        if (reply.width > limits_.maxFrameSide || reply.height > limits_.maxFrameSide) {
            return std::unexpected(MovieFault::framesTooLarge);
        }
        buffer_.resize(static_cast<std::size_t>(reply.pixels.size()));
        std::memcpy(buffer_.data(), reply.pixels.constData(), buffer_.size());
        return MutableBgraView{buffer_.data(), reply.width, reply.height, std::ptrdiff_t{reply.width} * 4};
    }

private:
    DecodeLimits limits_;
    std::vector<std::uint8_t> buffer_;
};

class ProcessCodec final : public MovieCodec {
public:
    explicit ProcessCodec(std::shared_ptr<DecoderProcesses::Pool> pool)
        : pool_(std::move(pool))
    {
    }

    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override
    {
        std::unique_ptr<HelperProcess> reader = pool_->take();
        if (!reader) {
            return std::unexpected(MovieFault::cannotOpen);
        }
        const std::optional<Reply> reply = ask(*reader, Request{Op::open, path, limits});
        if (!reply || (reply->answer != Answer::track && reply->answer != Answer::fault)) {
            reader->kill();
            return std::unexpected(MovieFault::cannotRead);
        }
        if (reply->answer == Answer::fault) {
            pool_->give(std::move(reader));
            return std::unexpected(reply->fault);
        }
        return std::make_unique<ProcessReader>(pool_, std::move(reader), reply->track);
    }

    std::unique_ptr<BgraConverter> converter(const DecodeLimits& limits) const override
    {
        return std::make_unique<ReadConverter>(limits);
    }

    std::optional<double> length(const QString& path) const override
    {
        std::unique_ptr<HelperProcess> reader = pool_->take();
        const std::optional<Reply> reply = reader ? ask(*reader, Request{Op::length, path, {}}) : std::nullopt;
        const bool answered = reply && reply->answer == Answer::length;
        if (reader && !answered) {
            reader->kill();
            reader.reset();
        }
        pool_->give(std::move(reader));
        return answered ? reply->seconds : std::nullopt;
    }

private:
    std::shared_ptr<DecoderProcesses::Pool> pool_;
};

} // namespace

QString DecoderProcesses::readerBeside(const QString& module)
{
    return QFileInfo(module).absoluteDir().filePath(QStringLiteral("nemi-movie-reader"));
}

DecoderProcesses::DecoderProcesses(QString module, QString reader)
    : m_pool(std::make_shared<Pool>())
{
    m_pool->reader = reader.isEmpty() ? readerBeside(module) : std::move(reader);
    m_pool->module = std::move(module);
    m_pool->owner = this;
    m_codec = std::make_shared<ProcessCodec>(m_pool);
}

DecoderProcesses::~DecoderProcesses()
{
    const std::lock_guard held(m_pool->lock);
    m_pool->owner = nullptr;
}

MovieCodecSource DecoderProcesses::source()
{
    return [pool = m_pool, codec = m_codec]() -> Result<MovieCodecHandle> {
        pool->hold();
        return MovieCodecHandle(codec.get(), [pool, codec](const MovieCodec*) { pool->release(); });
    };
}

} // namespace nemi
