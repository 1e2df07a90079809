#pragma once

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "render/ClipDecoder.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/design/StillPicture.h"
#include "support/design/TestDesign.h"
#include "support/platform/MemorySettingsStore.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace nemi::test {

// The built-in cat as the program finds, opens and decodes it (the decoder
// module of this build), with the design over fakes; made on the
// application the test runs.
struct BuiltInCatSurroundings {
    // Keeps a picture in the folder NEMI_TEST_SHOTS names, for looking at it.
    static void keep(const QImage& picture, const QString& name)
    {
        if (const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            picture.save(QDir(folder).filePath(name));
        }
    }
    // The view as it draws itself, kept as above once drawn and done
    // moving; nothing is waited for when no folder is named.
    static void keepStill(QWidget& view, const QString& name)
    {
        if (!qEnvironmentVariableIsEmpty("NEMI_TEST_SHOTS")) {
            processEventsUntilStill([&] { return view.grab().toImage(); });
            keep(view.grab().toImage(), name);
        }
    }

    QTemporaryDir made;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    CatStore store{QUrl::fromLocalFile(QStringLiteral(NEMI_BUILT_IN_PETS)), QUrl::fromLocalFile(made.path()), settings,
        downloader};
    CodecClipDurationReader durations{builtMovieCodecs()};
    ClipPackLoader loader{durations};
    TestDesign design;
    LiveCatEnvironment environment =
        LiveCatEnvironment::live(store, loader, movieDecoder(builtMovieCodecs()), design.accessibility);
};

} // namespace nemi::test
