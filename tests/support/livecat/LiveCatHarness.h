#pragma once

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/overlay/ManualDisplayLink.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/render/FakeDecoder.h"
#include "ui/livecat/LiveCatEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nemi::test {

// The live cat's surroundings made by hand: built-in cats in a folder of
// their own whose clips are empty files (their lengths made up, their
// pictures FakeDecode's), a link whose frames the test delivers, a clock and
// random draws the test sets, and packs opened at once on the caller's
// thread (still handed back only after a turn of the event loop).
struct LiveCatHarness {
    LiveCatHarness()
    {
        addCat("stage-cat", "Miso", {"idle-sit", "idle-stand", "tr-sit-to-stand", "tr-stand-to-sit"});
        addCat("other-cat", "Pip", {"idle-loaf", "idle-loaf-groom"});
        store = std::make_unique<CatStore>(QUrl::fromLocalFile(folder.filePath(QStringLiteral("bundle"))),
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("user"))), settings, downloader);
        environment = std::make_unique<LiveCatEnvironment>(LiveCatEnvironment{
            .store = *store,
            .loader = loader,
            .decoder = fakes.decoder(),
            .reducedMotion = motion,
            .random = [this] { return draw; },
            .makeLink =
                [this](QWidget&) {
                    frames = std::make_shared<ManualFrames>();
                    ++links;
                    return std::make_unique<ManualDisplayLink>(frames);
                },
            .now = [this] { return now; },
            .elsewhere = [](std::function<void()> chore) { chore(); },
            .cacheLimit = 64LL * 1024 * 1024,
            .whenDecodingBack =
                [this](QObject& watcher, std::function<void()> again) {
                    backWatchers.emplace_back(&watcher, std::move(again));
                },
        });
    }

    // Decoding, given up (fakes.giveUp), answers again: the live cats that
    // still watch are told.
    void decodingBack()
    {
        fakes.giveUp(false);
        for (const auto& [watcher, again] : backWatchers) {
            if (watcher) {
                again();
            }
        }
    }

    // A built-in cat with its "cat.json" and a "Clips" folder of those movies.
    void addCat(const char* id, const char* name, const std::vector<const char*>& clips)
    {
        const QDir cat(folder.filePath(QStringLiteral("bundle/") + QString::fromUtf8(id)));
        cat.mkpath(QStringLiteral("Clips"));
        QFile json(cat.filePath(QStringLiteral("cat.json")));
        json.open(QIODevice::WriteOnly);
        json.write(QByteArray(R"({"id":")") + id + R"(","name":")" + name + R"(","source":"preset"})");
        for (const char* clip : clips) {
            QFile movie(cat.filePath(QStringLiteral("Clips/") + QString::fromUtf8(clip) + QStringLiteral(".mov")));
            movie.open(QIODevice::WriteOnly);
        }
    }

    // Delivers a frame of the latest link at `at`, the clock moved there too.
    bool frame(double at)
    {
        now = at;
        return frames && frames->frame(at, at);
    }

    QTemporaryDir folder;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    std::unique_ptr<CatStore> store;
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
    FakeReducedMotion motion;
    double draw = 0;
    double now = 100;
    std::shared_ptr<ManualFrames> frames;
    int links = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> backWatchers;
    std::unique_ptr<LiveCatEnvironment> environment;
    // Last, so that it goes first and lets every held decode go: the
    // environment ends the renderers let go with it, each after its decode.
    FakeDecoder fakes;
};

} // namespace nemi::test
