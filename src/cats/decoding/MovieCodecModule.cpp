#include "cats/decoding/MovieCodecModule.h"

#include "cats/CatsLog.h"
#include "core/system/FreedPages.h"
#include "platform/linux/LoadedLibrary.h"

#include <QDir>
#include <QThreadPool>

#include <mutex>
#include <thread>
#include <utility>

namespace nemi {

namespace {

// The codec the module gives, or why it gives none.
Result<const MovieCodec*> codecIn(const LoadedLibrary& library, const QString& path)
{
    const auto entry = reinterpret_cast<MovieCodecEntry>(library.symbol(kMovieCodecEntry));
    if (entry == nullptr) {
        return failure(path + QStringLiteral(": it has no entry point %1").arg(QLatin1String(kMovieCodecEntry)));
    }
    if (const MovieCodec* codec = entry(kMovieCodecVersion)) {
        return codec;
    }
    return failure(path + QStringLiteral(": it does not speak version %1 of the codec").arg(kMovieCodecVersion));
}

} // namespace

// Shared with the handles, which may outlive the module object.
struct MovieCodecModule::State {
    std::mutex lock;
    std::shared_ptr<LoadedLibrary> library; // while loaded
    const MovieCodec* codec = nullptr;
    int handles = 0;
    MovieCodecModule* owner = nullptr; // null once the module object is gone
    // Why the last load failed, as logged; each load tries again, and the
    // same reason is logged once.
    QString fault;
};

QString MovieCodecModule::besideProgram()
{
    return QDir(LoadedLibrary::programFolder()).filePath(QStringLiteral("nemi-decoder.so"));
}

MovieCodecModule::MovieCodecModule(QString path, Timers& timers, Elsewhere unloading)
    : m_path(std::move(path))
    , m_timers(timers)
    , m_unloading(unloading ? std::move(unloading)
                            : Elsewhere([this](std::function<void()> chore) { m_unloadThread.start(std::move(chore)); }))
    , m_state(std::make_shared<State>())
{
    m_unloadThread.setMaxThreadCount(1);
    m_state->owner = this;
}

MovieCodecModule::~MovieCodecModule()
{
    m_timers.cancel(m_unload);
    const std::lock_guard lock(m_state->lock);
    m_state->owner = nullptr;
}

Result<MovieCodecHandle> MovieCodecModule::acquire()
{
    const std::lock_guard lock(m_state->lock);
    if (!m_state->library) {
        // Loaded on a thread of its own that ends at once. A library may
        // give the thread that loads it an object of its own and free, as it
        // is unloaded, only the unloading thread's (libsrt, which FFmpeg's
        // formats pull in, keeps an error record per thread), and the unload
        // runs elsewhere: each load would leave one behind on a thread that
        // stays. A thread that ends frees what its libraries gave it.
        Result<std::unique_ptr<LoadedLibrary>> library;
        std::thread([&] { library = LoadedLibrary::open(m_path); }).join();
        const Result<const MovieCodec*> codec = library ? codecIn(**library, m_path) : std::unexpected(library.error());
        if (!codec) {
            if (std::exchange(m_state->fault, codec.error().message) != codec.error().message) {
                qCWarning(catsLog).noquote() << "The video decoder can't be loaded:" << codec.error().message;
            }
            return failure(QStringLiteral("The video decoder can't be loaded."));
        }
        m_state->fault.clear();
        m_state->library = std::move(*library);
        m_state->codec = *codec;
    }
    ++m_state->handles;
    // The handle keeps the library itself, so that even an unload that
    // follows at once leaves it mapped until the handle's last copy goes.
    return MovieCodecHandle(m_state->codec, [state = m_state, library = m_state->library](const MovieCodec*) {
        const std::lock_guard released(state->lock);
        if (--state->handles == 0 && state->owner != nullptr) {
            QMetaObject::invokeMethod(state->owner, [owner = state->owner] { owner->waitToUnload(); },
                                      Qt::AutoConnection);
        }
    });
}

MovieCodecSource MovieCodecModule::source()
{
    return [this] { return acquire(); };
}

void MovieCodecModule::waitToUnload()
{
    m_timers.cancel(m_unload);
    m_unload = m_timers.schedule(idleTime, [this] {
        std::shared_ptr<LoadedLibrary> library;
        {
            const std::lock_guard lock(m_state->lock);
            if (m_state->handles > 0) {
                return;
            }
            library = std::move(m_state->library);
            m_state->codec = nullptr;
        }
        if (!library) {
            return;
        }
        // The lock is not held meanwhile: a decode that starts now loads the
        // module again, and the system's loader lets it map the files only
        // once this close is done (or keeps them, if it opens them first).
        m_unloading([library = std::move(library)]() mutable {
            library.reset();
            // What the decoders freed, on every thread's heap, goes back to
            // the system with the libraries.
            giveFreedPagesBack();
        });
    });
}

} // namespace nemi
