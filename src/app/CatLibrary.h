#pragma once

#include "cats/BackgroundClipDurations.h"
#include "cats/CatPictures.h"
#include "cats/CatStore.h"
#include "cats/ClipCheck.h"
#include "cats/ClipPackLoader.h"
#include "cats/NetworkCatDownloader.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "render/ClipDecoder.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QString>

class QNetworkAccessManager;

namespace nemi {

class ReducedMotion;
class SettingsStore;

// The cats on this computer and what reads them: the movie readers that
// decode their clips, the check a made cat's clips pass before it is
// installed or adopted, the store of built-in and made cats with its
// downloader, the clips' loader, the cards' pictures and what the windows'
// live cats stand on. Clip lengths and pictures are read in the background,
// and what could not be read while the movie reader failed is read again
// once it answers. Made before everything that decodes, which it outlives.
// Main thread only.
class CatLibrary {
public:
    struct Parts {
        SettingsStore& settings;
        QNetworkAccessManager& network;
        const ReducedMotion& reducedMotion;
        // The built-in cats' folder; the program's own when empty.
        QString builtInCats;
        // The decoder module the movie readers load; the one beside the
        // program when empty.
        QString decoderModule;
        // The movie reader program; the one beside the decoder module when empty.
        QString movieReader;
    };

    // Everything given outlives it.
    explicit CatLibrary(const Parts& parts);
    CatLibrary(const CatLibrary&) = delete;
    CatLibrary& operator=(const CatLibrary&) = delete;
    ~CatLibrary();

    CatStore& store() { return store_; }
    DecoderProcesses& decoder() { return decoder_; }
    // Decodes clips through the movie readers, given up while they fail.
    ClipDecoder clipDecoder();
    const ClipDurationReader& durations() const { return durations_; }
    const ClipPackLoader& loader() const { return loader_; }
    CatPictures& pictures() { return pictures_; }
    const LiveCatEnvironment& liveCats() const { return liveCats_; }

private:
    // A cat may be made its largest size and moved to the densest screen
    // after it is installed.
    static double largestDrawnHeight();

    DecoderProcesses decoder_;
    // A needed clip may take as long to decode whole as a reader that keeps
    // working may take over one answer; a based cat is judged over its
    // bases' clips too.
    ClipCheck clipCheck_{decoder_.source(), DecoderProcesses::patient.working, &CatLibrary::largestDrawnHeight,
        [this](const QString& base) { return store_.clipLayers(base, 1); }};
    NetworkCatDownloader downloader_;
    CatStore store_;
    BackgroundClipDurations durations_{decoder_.source()};
    const ClipPackLoader loader_{durations_};
    // Kept until the store reloads.
    CatPictures pictures_{store_, loader_, decoder_.source()};
    // It outlives the windows' live cats.
    const LiveCatEnvironment liveCats_;
};

} // namespace nemi
