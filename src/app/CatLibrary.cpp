#include "app/CatLibrary.h"

#include "cats/decoding/MovieCodecModule.h"
#include "core/frames/SpritePlacement.h"
#include "core/pet/CatSize.h"
#include "render/ClipDecoder.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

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

double CatLibrary::largestDrawnHeight()
{
    std::vector<double> scales;
    for (const QScreen* screen : QGuiApplication::screens()) {
        scales.push_back(screen->devicePixelRatio());
    }
    return height(CatSize::xlarge) * SpritePlacement::decodeScale(scales, 1);
}

ClipDecoder CatLibrary::clipDecoder()
{
    return movieDecoder(decoder_.source(), [&decoder = decoder_] { return decoder.readersDown(); });
}

CatLibrary::~CatLibrary() = default;

} // namespace nemi
