#include "app/CatLibrary.h"

#include "cats/decoding/MovieCodecModule.h"
#include "render/ClipDecoder.h"

namespace nemi {

CatLibrary::CatLibrary(const Parts& parts)
    : decoder_(parts.decoderModule.isEmpty() ? MovieCodecModule::besideProgram() : parts.decoderModule)
    , downloader_(parts.network, DownloadLimits{}, &clipCheck_)
    , store_(parts.builtInCats.isEmpty() ? CatStore::defaultBundleRoot()
                                         : std::optional(QUrl::fromLocalFile(parts.builtInCats)),
          CatStore::defaultUserRoot(), parts.settings, downloader_)
    , liveCats_(LiveCatEnvironment::live(store_, loader_, movieDecoder(decoder_.source()), parts.reducedMotion))
{
}

CatLibrary::~CatLibrary() = default;

} // namespace nemi
