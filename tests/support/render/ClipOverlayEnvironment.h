#pragma once

#include "cats/CatStore.h"
#include "cats/CodecClipDurationReader.h"
#include "overlay/OverlayManager.h"
#include "render/ClipRendererFactory.h"

#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/MemorySettingsStore.h"

#include <QTemporaryDir>

namespace nemi::test {

// What the program hands its overlay to draw the clip cat, over an empty cat
// store in a folder of its own and a downloader that never reaches the
// network; the clips are found as the program finds them ("NEMI_PET_CLIPS"
// first), and the rest of the environment is the system's own. It must
// outlive the overlay made from it.
class ClipOverlayEnvironment {
public:
    ClipOverlayEnvironment()
        : store_(QUrl::fromLocalFile(roots_.filePath(QStringLiteral("bundle"))),
                 QUrl::fromLocalFile(roots_.filePath(QStringLiteral("user"))), settings, downloader_)
    {
    }

    ClipOverlayEnvironment(const ClipOverlayEnvironment&) = delete;
    ClipOverlayEnvironment& operator=(const ClipOverlayEnvironment&) = delete;

    OverlayManager::Environment environment()
    {
        OverlayManager::Environment environment;
        environment.makeRenderer = clipRendererFactory(store_, durations_, reducedMotion_, movieDecoder(builtMovieCodecs()));
        return defaults_.fill(std::move(environment));
    }

    // Shared by the cat store and the overlay, as in the program.
    MemorySettingsStore settings;

private:
    QTemporaryDir roots_;
    FakeCatDownloader downloader_;
    CatStore store_;
    const CodecClipDurationReader durations_{builtMovieCodecs()};
    const FakeReducedMotion reducedMotion_;
    OverlayDefaults defaults_;
};

} // namespace nemi::test
