#pragma once

#include "cats/decoding/MovieCodec.h"
#include "platform/Timers.h"

#include <QObject>
#include <QThreadPool>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace nemi {

// The decoder module ("nemi-decoder.so"): loaded when a codec is first
// asked for, and unloaded once no handle has been held for `idleTime`, so
// FFmpeg's libraries take memory only while clips decode. Handles may be
// taken and dropped on any thread; the idle wait runs on the timers' (GUI)
// thread, where this object must live, and the unload itself elsewhere.
class MovieCodecModule final : public QObject {
public:
    // Runs a chore on some other thread than the caller's, later.
    using Elsewhere = std::function<void(std::function<void()> chore)>;

    // Decodes on the queue follow each other within microseconds, so a
    // burst keeps the module; a lone decode of the rest life leaves its
    // 25 MB mapped only a moment after it.
    static constexpr std::chrono::seconds idleTime{3};

    // The module's file beside the running program.
    static QString besideProgram();

    // Unloading (closing a hundred libraries, then giving the freed heap
    // back) takes tens of milliseconds: a frame's worth. Unless told where,
    // a thread of the module's own does it, started only for the work; not
    // the toolkit's shared pool, among whose threads the GUI thread splits
    // large fills and image conversions and waits for them.
    MovieCodecModule(QString path, Timers& timers, Elsewhere unloading = {});
    // Handles still held keep the module loaded until they go.
    ~MovieCodecModule() override;
    MovieCodecModule(const MovieCodecModule&) = delete;
    MovieCodecModule& operator=(const MovieCodecModule&) = delete;

    // The codec, loading the module if need be; fails when it cannot be
    // loaded, and tries again on the next call.
    Result<MovieCodecHandle> acquire();

    // `acquire` as a source for decoders; this module must outlive it.
    MovieCodecSource source();

private:
    struct State;

    void waitToUnload();

    const QString m_path;
    Timers& m_timers;
    QThreadPool m_unloadThread;
    const Elsewhere m_unloading;
    std::shared_ptr<State> m_state;
    Timers::Token m_unload = 0;
};

} // namespace nemi
