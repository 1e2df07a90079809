#pragma once

#include "cats/decoding/MovieCodec.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace nemi {

// The decoder module run in processes of the program's own (nemi-movie-reader)
// rather than in the program. FFmpeg pulls in libraries that, once loaded,
// cannot be unloaded (libopenmpt and libx265, which define unique symbols;
// OpenSSL, which pins itself): loaded by the program, some 5 MB of them stayed
// mapped for as long as it ran, and FFmpeg's 25 MB came and went with every
// burst of decodes. Here the program maps none of it.
//
// A movie opened takes a reader process for as long as it is read: one left
// idle by an earlier movie, else a new one, so a burst of decodes keeps one
// reader busy and decodes on several threads each have their own. Readers
// left idle wait for more while any handle of the codec is held, however
// long the gap (each start costs a process and the relocation of FFmpeg's
// hundred libraries, so whoever still has clips to load holds one); once
// the last handle goes they end unless asked something within
// moviereader::idleExit. Frames come back converted to BGRA.
//
// A reader that fails (idle and silent past the reply deadline, working past
// its longer one without answering, ended without answering, or answering
// what is not a reply) is killed and readers are
// given up for a while: one line says why, and until a new reader answers
// every movie fails at once with MovieFault::noReader, without a process
// started or a deadline waited for, so a burst meets the fault once, not
// once per clip. A new reader is tried `firstRetry` after the failure, off
// the GUI thread; each further failure doubles the wait, up to `lastRetry`.
// Once one answers, readersBack tells. (An idle reader whose own idle end
// met a request is no fault: a new one is asked.)
//
// Any thread; the news on the GUI thread, where this object must live.
class DecoderProcesses final : public QObject {
    Q_OBJECT

public:
    // How long readers are waited for.
    struct Patience {
        // How long a reader may go without answering and without using the
        // processor: a hung or stopped one is given up after it. A frame of
        // the largest side takes a fraction of it.
        std::chrono::milliseconds reply;
        std::chrono::milliseconds firstRetry;
        std::chrono::milliseconds lastRetry;
        // How long a reader that keeps working may take over one answer: on
        // a busy machine a fresh reader loading the decoder can take longer
        // than `reply` and is not at fault; one stuck in a loop is.
        std::chrono::milliseconds working;
    };
    static constexpr Patience patient{
        std::chrono::seconds(5), std::chrono::seconds(10), std::chrono::minutes(5), std::chrono::seconds(30)};

    // The reader program beside the module.
    static QString readerBeside(const QString& module);

    // module: the decoder module the readers load; reader: the program.
    explicit DecoderProcesses(QString module, QString reader = {}, Patience patience = patient);
    // Closes, if not closed yet.
    ~DecoderProcesses() override;
    DecoderProcesses(const DecoderProcesses&) = delete;
    DecoderProcesses& operator=(const DecoderProcesses&) = delete;

    // A codec whose movies are read by the reader processes; each handle it
    // gives holds the readers until its last copy goes.
    MovieCodecSource source();
    // Readers are given up for now, or for good once closed: a movie that
    // fails meanwhile says nothing of itself. Any thread.
    bool readersDown() const;
    // The readers asked about a movie now (opened and not yet done with, or
    // asked its length). Any thread.
    std::size_t readersAtWork() const;
    // The program ends: every movie asked from now on fails at once with
    // MovieFault::noReader, no reader is tried again, and each reader at work
    // is cut off, so that whoever waits on one (a decode, a poster, a length,
    // a clip check) is answered at once instead of at a hung reader's
    // deadline. Readers left idle end as usual. On the GUI thread; nothing
    // is said, and readersBack never follows.
    void close();

    // Told on the GUI thread each time the last handle goes: a burst of
    // decodes is over.
    std::function<void()> onIdle;

    struct Pool;

Q_SIGNALS:
    // Readers were given up and a new one answered: what failed meanwhile
    // may be asked again.
    void readersBack();

private:
    // On the GUI thread, once the wait after a failure is over.
    void tryAgain();

    std::shared_ptr<Pool> m_pool;
    std::shared_ptr<const MovieCodec> m_codec;
    QTimer m_retry;
    // Tries a new reader, off the GUI thread.
    std::thread m_trier;
};

} // namespace nemi
