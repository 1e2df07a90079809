#pragma once

#include "cats/decoding/MovieCodec.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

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
// moviereader::idleExit. Frames come back converted to BGRA; a reader that
// does not answer within the deadline is killed, and the movie reads as
// broken. Any thread; the idle news on the GUI thread, where this object
// must live.
class DecoderProcesses final : public QObject {
public:
    static constexpr std::chrono::seconds replyDeadline{30};

    // The reader program beside the module.
    static QString readerBeside(const QString& module);

    // module: the decoder module the readers load; reader: the program.
    explicit DecoderProcesses(QString module, QString reader = {});
    // Readers still out end with their movies.
    ~DecoderProcesses() override;
    DecoderProcesses(const DecoderProcesses&) = delete;
    DecoderProcesses& operator=(const DecoderProcesses&) = delete;

    // A codec whose movies are read by the reader processes; each handle it
    // gives holds the readers until its last copy goes.
    MovieCodecSource source();

    // Told on the GUI thread each time the last handle goes: a burst of
    // decodes is over.
    std::function<void()> onIdle;

    struct Pool;

private:
    std::shared_ptr<Pool> m_pool;
    std::shared_ptr<const MovieCodec> m_codec;
};

} // namespace nemi
