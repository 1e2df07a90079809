#include "cats/decoding/linux/DecoderProcesses.h"

#include "cats/CatsLog.h"
#include "cats/decoding/linux/MovieReaderWire.h"
#include "platform/linux/HelperProcess.h"
#include "platform/linux/SocketFrames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <expected>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <utility>
#include <vector>

namespace nemi {

using moviereader::Answer;
using moviereader::Op;
using moviereader::Reply;
using moviereader::Request;

namespace {

// How a reader failed; the movie it was asked about is not at fault.
enum class ReaderFault {
    silent,  // neither answered nor used the processor for the reply deadline
    busy,    // worked past its longer deadline without answering
    ended,   // gone without answering
    garbled, // what came is no reply to the request (not a message, one too long, of another kind)
    stopped, // whoever asked stopped waiting: no fault of the reader's, which is cut off
};

QString seconds(std::chrono::milliseconds wait)
{
    return QString::number(static_cast<double>(wait.count()) / 1000);
}

QString whatTheReaderDid(ReaderFault fault, const DecoderProcesses::Patience& patience)
{
    switch (fault) {
    case ReaderFault::silent:
        return QStringLiteral("did not answer within %1 s").arg(seconds(patience.reply));
    case ReaderFault::busy:
        return QStringLiteral("worked for %1 s without answering").arg(seconds(patience.working));
    case ReaderFault::ended:
        return QStringLiteral("ended without answering");
    case ReaderFault::garbled:
    case ReaderFault::stopped:
        break;
    }
    return QStringLiteral("answered with what is not a reply");
}

// The answers a request can have.
bool answersTheReadersRequest(Op op, Answer answer)
{
    switch (op) {
    case Op::open:
        return answer == Answer::track || answer == Answer::fault;
    case Op::next:
        return answer == Answer::frame || answer == Answer::noPixels || answer == Answer::end
            || answer == Answer::fault;
    case Op::length:
        return answer == Answer::length;
    case Op::letGo:
    case Op::hold:
        break;
    }
    return false;
}

// Waits until the reader has something to say (or has gone). Whether it
// works meanwhile is read from the processor time it uses, a few times a
// second: a process that is hung, stopped or waiting for what never comes
// uses none, while one merely slowed by a busy machine uses some.
// Whoever set `stop` (when there is one) no longer waits: that is seen
// within a look.
std::expected<void, ReaderFault> awaitSpeech(
    const HelperProcess& reader, const DecoderProcesses::Patience& patience, const std::atomic<bool>* stop)
{
    constexpr auto look = std::chrono::milliseconds(100);
    const auto asked = std::chrono::steady_clock::now();
    auto worked = asked;
    // First read once the answer is late, not on every frame's quick one.
    std::optional<std::chrono::nanoseconds> used;
    for (;;) {
        if (SocketFrames::readable(reader.socket(), std::chrono::steady_clock::now() + look)) {
            return {};
        }
        if (stop && *stop) {
            return std::unexpected(ReaderFault::stopped);
        }
        const auto now = std::chrono::steady_clock::now();
        const std::optional<std::chrono::nanoseconds> usedNow = reader.processorTime();
        if (usedNow && used && *usedNow > *used) {
            worked = now;
        }
        used = usedNow;
        if (now - worked >= patience.reply) {
            return std::unexpected(ReaderFault::silent);
        }
        if (now - asked >= patience.working) {
            return std::unexpected(ReaderFault::busy);
        }
    }
}

// One question to a reader and its answer, or how the reader failed.
std::expected<Reply, ReaderFault> askReader(const HelperProcess& reader, const Request& request,
    const DecoderProcesses::Patience& patience, const std::atomic<bool>* stop = nullptr)
{
    if (!SocketFrames::send(reader.socket(), moviereader::encode(request))) {
        return std::unexpected(ReaderFault::ended);
    }
    if (const auto spoke = awaitSpeech(reader, patience, stop); !spoke) {
        return std::unexpected(spoke.error());
    }
    // Once it began, the rest of the answer comes as fast as the reader writes.
    const auto deadline = std::chrono::steady_clock::now() + patience.reply;
    const std::optional<QByteArray> answer = SocketFrames::receive(reader.socket(), deadline, moviereader::maxFrame);
    if (!answer) {
        if (SocketFrames::closedByPeer(reader.socket())) {
            return std::unexpected(ReaderFault::ended);
        }
        return std::unexpected(
            std::chrono::steady_clock::now() >= deadline ? ReaderFault::silent : ReaderFault::garbled);
    }
    std::optional<Reply> reply = moviereader::decodeReply(*answer);
    if (!reply || !answersTheReadersRequest(request.op, reply->answer)) {
        return std::unexpected(ReaderFault::garbled);
    }
    return std::move(*reply);
}

} // namespace

// Starts the readers, every one from this thread, which lives as long as the
// pool: a reader asks the system to end it when the thread that started it
// ends (so that it ends with the program however the program ends, stopped
// or not), and the threads that ask for movies come and go.
class ReaderStarts {
public:
    ReaderStarts()
        : thread_([this] { run(); })
    {
    }
    ReaderStarts(const ReaderStarts&) = delete;
    ReaderStarts& operator=(const ReaderStarts&) = delete;
    ~ReaderStarts()
    {
        {
            const std::lock_guard held(lock_);
            stopping_ = true;
        }
        asked_.notify_one();
        thread_.join();
    }

    // Null when it cannot be started. Any thread.
    std::unique_ptr<HelperProcess> start(const QString& program, const QStringList& arguments)
    {
        Start started([&program, &arguments] { return HelperProcess::start(program, arguments); });
        std::future<std::unique_ptr<HelperProcess>> done = started.get_future();
        {
            const std::lock_guard held(lock_);
            starts_.push_back(std::move(started));
        }
        asked_.notify_one();
        return done.get();
    }

private:
    using Start = std::packaged_task<std::unique_ptr<HelperProcess>()>;

    void run()
    {
        pthread_setname_np(pthread_self(), "nemi-readers");
        for (;;) {
            Start next;
            {
                std::unique_lock held(lock_);
                asked_.wait(held, [this] { return stopping_ || !starts_.empty(); });
                if (starts_.empty()) {
                    return;
                }
                next = std::move(starts_.front());
                starts_.pop_front();
            }
            next();
        }
    }

    std::mutex lock_;
    std::condition_variable asked_;
    std::deque<Start> starts_;
    bool stopping_ = false;
    std::thread thread_;
};

// The readers left idle, the handles held and whether readers are given up;
// shared with every reader and handle, which may outlive the DecoderProcesses.
struct DecoderProcesses::Pool {
    // Declared first, so that it goes last, after every reader it started.
    ReaderStarts starts;
    QString reader;
    QString module;
    Patience patience;
    std::mutex lock;
    std::vector<std::unique_ptr<HelperProcess>> idle;
    int holds = 0;
    // The idle news is on its way to the GUI thread: handles taken and let go
    // one after another end in one piece of news, not one each.
    bool idleNewsDue = false;
    bool warned = false;
    DecoderProcesses* owner = nullptr; // null once it is gone
    // Readers are given up until a new one answers.
    std::atomic<bool> down{false};
    // What the next try of a new reader waits after a failure.
    std::chrono::milliseconds nextWait{0};
    // The readers asked something now (the one being tried among them),
    // whose sockets closing shuts: whoever waits on one is answered at once.
    std::vector<HelperProcess*> working;
    bool closing = false;

    // Under the lock: the reader is asked something, unless the pool closes.
    bool lend(HelperProcess& asked)
    {
        if (closing) {
            return false;
        }
        working.push_back(&asked);
        return true;
    }
    // Under the lock: the reader is asked nothing more.
    void takeBack(const HelperProcess* done) { std::erase(working, done); }

    // Every movie asked from now on fails at once, every reader at work is
    // cut off, so that its asker is answered at once, hung reader or not,
    // and every reader left idle is ended at once: one that is stopped
    // would not end when told, nor within the second it would be given.
    void close()
    {
        std::vector<std::unique_ptr<HelperProcess>> idleNow;
        {
            const std::lock_guard held(lock);
            closing = true;
            down = true;
            owner = nullptr;
            for (const HelperProcess* atWork : working) {
                ::shutdown(atWork->socket(), SHUT_RDWR);
            }
            idleNow = std::move(idle);
            idle.clear();
        }
        endAtOnce(idleNow);
    }

    // Ends the readers side by side: a process takes a while to end (its
    // memory mapped goes with it), a stopped one no less.
    static void endAtOnce(const std::vector<std::unique_ptr<HelperProcess>>& readers)
    {
        std::vector<std::thread> ending;
        for (const auto& reader : readers) {
            ending.emplace_back([&reader] { reader->kill(); });
        }
        for (std::thread& thread : ending) {
            thread.join();
        }
    }

    // Tells a reader left idle; one that ended meanwhile is let go at take().
    static void tell(const HelperProcess& idleReader, Op op)
    {
        SocketFrames::send(idleReader.socket(), moviereader::encode(Request{op, {}, {}, {}}));
    }

    // A running reader for one movie, `reused` when it was left idle by an
    // earlier one. A new one waits for more until let go.
    std::expected<std::unique_ptr<HelperProcess>, MovieFault> take(bool& reused)
    {
        // Those that ended while idle go after the lock is let go.
        std::vector<std::unique_ptr<HelperProcess>> ended;
        {
            const std::lock_guard held(lock);
            if (down) {
                return std::unexpected(MovieFault::noReader);
            }
            while (!idle.empty()) {
                std::unique_ptr<HelperProcess> taken = std::move(idle.back());
                idle.pop_back();
                if (SocketFrames::closedByPeer(taken->socket())) {
                    ended.push_back(std::move(taken));
                    continue;
                }
                reused = true;
                lend(*taken);
                return taken;
            }
        }
        reused = false;
        std::unique_ptr<HelperProcess> started = starts.start(reader, {module});
        const std::lock_guard held(lock);
        if (!started) {
            if (!std::exchange(warned, true)) {
                qCWarning(catsLog).noquote() << "The video decoder can't be started:" << reader;
            }
            return std::unexpected(MovieFault::cannotOpen);
        }
        if (!lend(*started)) {
            // Closed while it started.
            started->kill();
            return std::unexpected(MovieFault::noReader);
        }
        return started;
    }

    // A reader and its answer to the first request about a movie (its
    // opening or its length), or why no reader answered.
    std::expected<std::pair<std::unique_ptr<HelperProcess>, Reply>, MovieFault> begin(
        const Request& request, const std::atomic<bool>* stop = nullptr)
    {
        for (;;) {
            bool reused = false;
            auto taken = take(reused);
            if (!taken) {
                return std::unexpected(taken.error());
            }
            std::unique_ptr<HelperProcess> asked = std::move(*taken);
            std::expected<Reply, ReaderFault> reply = askReader(*asked, request, patience, stop);
            if (reply) {
                return std::pair{std::move(asked), std::move(*reply)};
            }
            if (reply.error() == ReaderFault::stopped) {
                cutOff(std::move(asked));
                return std::unexpected(MovieFault::cannotOpen);
            }
            if (reused && reply.error() == ReaderFault::ended) {
                // Its own idle end met the request: another is asked.
                {
                    const std::lock_guard held(lock);
                    takeBack(asked.get());
                }
                asked->kill();
                continue;
            }
            broke(std::move(asked), reply.error());
            return std::unexpected(MovieFault::noReader);
        }
    }

    // The movie is done with; its reader, if sound, waits for the next,
    // unless the pool is closed.
    void give(std::unique_ptr<HelperProcess> done)
    {
        if (!done) {
            return;
        }
        std::unique_lock held(lock);
        takeBack(done.get());
        if (closing) {
            held.unlock();
            done->kill();
            return;
        }
        if (holds == 0) {
            // Read under a handle already let go: it must not wait for ever.
            tell(*done, Op::letGo);
        }
        idle.push_back(std::move(done));
    }

    // Whoever asked the reader stopped waiting while it worked: it is ended
    // at once, taking what it held with it, rather than left to finish a
    // frame no one wants. Not a failure: readers are not given up.
    void cutOff(std::unique_ptr<HelperProcess> stopped)
    {
        {
            const std::lock_guard held(lock);
            takeBack(stopped.get());
        }
        stopped->kill();
    }

    // A reader failed: it is ended, and unless that is known already,
    // readers are given up until a new one answers.
    void broke(std::unique_ptr<HelperProcess> failed, ReaderFault why)
    {
        {
            const std::lock_guard held(lock);
            takeBack(failed.get());
        }
        failed->kill();
        std::vector<std::unique_ptr<HelperProcess>> others;
        {
            const std::lock_guard held(lock);
            if (down.exchange(true)) {
                // A reader asked before the others were given up, or one
                // cut off as the pool closed.
                return;
            }
            others = std::move(idle);
            idle.clear();
            nextWait = patience.firstRetry;
            sayAndWait(why);
        }
        // Given up with it: ended at once, not each told and waited for.
        endAtOnce(others);
    }

    // Under the lock: says why readers are given up, and has a new one
    // tried once the wait is over.
    void sayAndWait(ReaderFault why)
    {
        qCWarning(catsLog).noquote() << QStringLiteral(
            "The movie reader %1; no movie is read until a new reader is tried in %2 s.")
                                            .arg(whatTheReaderDid(why, patience), seconds(nextWait));
        if (owner != nullptr) {
            QMetaObject::invokeMethod(owner, [owner = owner, wait = nextWait] { owner->m_retry.start(wait); },
                Qt::QueuedConnection);
        }
    }

    // Off the GUI thread: starts a reader and asks it a question every
    // reader answers (the length of no movie).
    void tryANewReader()
    {
        std::unique_ptr<HelperProcess> tried = starts.start(reader, {module});
        {
            const std::lock_guard held(lock);
            if (tried && !lend(*tried)) {
                tried->kill();
                return;
            }
        }
        const std::expected<Reply, ReaderFault> reply = tried
            ? askReader(*tried, Request{Op::length, {}, {}, {}}, patience)
            : std::unexpected(ReaderFault::ended);
        {
            const std::lock_guard held(lock);
            takeBack(tried.get());
        }
        if (tried && !reply) {
            tried->kill();
        }
        {
            const std::lock_guard held(lock);
            if (closing) {
                return;
            }
            if (!reply) {
                nextWait = std::min(nextWait * 2, patience.lastRetry);
                sayAndWait(reply.error());
                return;
            }
            down = false;
            qCInfo(catsLog, "The movie reader answers again.");
            if (owner != nullptr) {
                QMetaObject::invokeMethod(
                    owner, [owner = owner] { Q_EMIT owner->readersBack(); }, Qt::QueuedConnection);
            }
        }
        give(std::move(tried));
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

// The reader converted the frame; this hands out its pixels, kept while the
// next frame is read, as a converter's buffer is. The pixels are shared with
// the frame, not copied.
class ReadConverter final : public BgraConverter {
public:
    explicit ReadConverter(FrameTarget target)
        : target_(target)
    {
    }

    Result<std::optional<BgraView>, MovieFault> convert(const MovieFrame& frame) override
    {
        const auto* read = dynamic_cast<const ReadFrame*>(&frame);
        if (!read || read->reply().answer == Answer::noPixels) {
            return std::nullopt;
        }
        const Reply& reply = read->reply();
        if (reply.answer == Answer::fault) {
            return std::unexpected(reply.fault);
        }
        if (reply.width != target_.size.width || reply.height != target_.size.height) {
            // Read for another converter of the same movie.
            return std::nullopt;
        }
        pixels_ = reply.pixels;
        return BgraView{reinterpret_cast<const std::uint8_t*>(pixels_.constData()), reply.width, reply.height,
            std::ptrdiff_t{reply.width} * 4};
    }

private:
    FrameTarget target_;
    QByteArray pixels_;
};

class ProcessReader final : public MovieReader {
public:
    ProcessReader(std::shared_ptr<DecoderProcesses::Pool> pool, std::unique_ptr<HelperProcess> reader,
        MovieTrack track, const std::atomic<bool>* stop)
        : pool_(std::move(pool))
        , reader_(std::move(reader))
        , track_(std::move(track))
        , stop_(stop)
    {
    }
    ~ProcessReader() override { pool_->give(std::move(reader_)); }

    const MovieTrack& track() const override { return track_; }

    std::unique_ptr<BgraConverter> converter(const FrameTarget& target) override
    {
        // The reader is told it with each frame asked for.
        target_ = target;
        return std::make_unique<ReadConverter>(target);
    }

    std::unique_ptr<MovieFrame> nextFrame() override
    {
        if (!reader_) {
            return nullptr;
        }
        std::expected<Reply, ReaderFault> reply =
            askReader(*reader_, Request{Op::next, {}, {}, target_}, pool_->patience, stop_);
        if (!reply && reply.error() == ReaderFault::stopped) {
            pool_->cutOff(std::move(reader_));
            return nullptr;
        }
        if (!reply) {
            // A reader that failed mid-movie: the movie is not read, not short.
            pool_->broke(std::move(reader_), reply.error());
            Reply broken;
            broken.answer = Answer::fault;
            broken.fault = MovieFault::noReader;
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
    // What the frames asked for are converted for; none (no pixels) until
    // a converter is asked for.
    FrameTarget target_;
    const std::atomic<bool>* stop_;
};

class ProcessCodec final : public MovieCodec {
public:
    explicit ProcessCodec(std::shared_ptr<DecoderProcesses::Pool> pool)
        : pool_(std::move(pool))
    {
    }

    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override
    {
        return openUntil(path, limits, nullptr);
    }

    Result<std::unique_ptr<MovieReader>, MovieFault> openUntil(
        const QString& path, const DecodeLimits& limits, const std::atomic<bool>* stop) const override
    {
        auto begun = pool_->begin(Request{Op::open, path, limits, {}}, stop);
        if (!begun) {
            return std::unexpected(begun.error());
        }
        auto& [reader, reply] = *begun;
        if (reply.answer == Answer::fault) {
            pool_->give(std::move(reader));
            return std::unexpected(reply.fault);
        }
        return std::make_unique<ProcessReader>(pool_, std::move(reader), reply.track, stop);
    }

    std::optional<double> length(const QString& path) const override
    {
        auto begun = pool_->begin(Request{Op::length, path, {}, {}});
        if (!begun) {
            return std::nullopt;
        }
        pool_->give(std::move(begun->first));
        return begun->second.seconds;
    }

private:
    std::shared_ptr<DecoderProcesses::Pool> pool_;
};

} // namespace

QString DecoderProcesses::readerBeside(const QString& module)
{
    return QFileInfo(module).absoluteDir().filePath(QStringLiteral("nemi-movie-reader"));
}

DecoderProcesses::DecoderProcesses(QString module, QString reader, Patience patience)
    : m_pool(std::make_shared<Pool>())
{
    m_pool->reader = reader.isEmpty() ? readerBeside(module) : std::move(reader);
    m_pool->module = std::move(module);
    m_pool->patience = patience;
    m_pool->owner = this;
    m_codec = std::make_shared<ProcessCodec>(m_pool);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DecoderProcesses::tryAgain);
}

DecoderProcesses::~DecoderProcesses()
{
    close();
}

void DecoderProcesses::close()
{
    m_retry.stop();
    m_pool->close();
    if (m_trier.joinable()) {
        m_trier.join();
    }
}

bool DecoderProcesses::readersDown() const
{
    return m_pool->down;
}

std::size_t DecoderProcesses::readersAtWork() const
{
    const std::lock_guard held(m_pool->lock);
    return m_pool->working.size();
}

void DecoderProcesses::tryAgain()
{
    // The last try ended as it had this one scheduled.
    if (m_trier.joinable()) {
        m_trier.join();
    }
    m_trier = std::thread([pool = m_pool] { pool->tryANewReader(); });
}

MovieCodecSource DecoderProcesses::source()
{
    return [pool = m_pool, codec = m_codec]() -> Result<MovieCodecHandle> {
        pool->hold();
        return MovieCodecHandle(codec.get(), [pool, codec](const MovieCodec*) { pool->release(); });
    };
}

} // namespace nemi
