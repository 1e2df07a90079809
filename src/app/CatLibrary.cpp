#include "app/CatLibrary.h"

#include "cats/decoding/MovieCodecModule.h"
#include "render/ClipDecoder.h"

namespace nemi {

CatLibrary::CatLibrary(const Parts& parts)
    : decoder_(parts.decoderModule.isEmpty() ? MovieCodecModule::besideProgram() : parts.decoderModule,
          parts.movieReader)
    , downloader_(parts.network, DownloadLimits{}, &clipCheck_)
    , store_(parts.builtInCats.isEmpty() ? CatStore::defaultBundleRoot()
                                         : std::optional(QUrl::fromLocalFile(parts.builtInCats)),
          CatStore::defaultUserRoot(), parts.settings, downloader_)
    , liveCats_(LiveCatEnvironment::live(store_, loader_, clipDecoder(), parts.reducedMotion,
          [&decoder = decoder_](QObject& watcher, std::function<void()> again) {
              QObject::connect(&decoder, &DecoderProcesses::readersBack, &watcher, std::move(again));
          }))
{
    QObject::connect(&decoder_, &DecoderProcesses::readersBack, &pictures_, [this] {
        durations_.forgetFailures();
        pictures_.readMissedAgain();
    });
}

ClipDecoder CatLibrary::clipDecoder()
{
    return movieDecoder(decoder_.source(), [&decoder = decoder_] { return decoder.readersDown(); });
}

CatLibrary::~CatLibrary() = default;

} // namespace nemi
