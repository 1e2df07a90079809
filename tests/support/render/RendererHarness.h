#pragma once

#include "render/ClipCatRenderer.h"
#include "support/TestText.h"
#include "support/clips/TestPack.h"
#include "support/render/FakeDecoder.h"
#include "support/render/TestApplication.h"

#include <QTest>

#include <gtest/gtest.h>

namespace nemi::test {

// The library of the named movies with the manifest read from JSON.
inline ClipLibrary pack(const std::vector<const char*>& names, const char* manifestJson)
{
    auto manifest = ClipManifest::decode(QByteArray(manifestJson));
    EXPECT_TRUE(manifest.has_value()) << manifestJson;
    return pack(names, manifest.value_or(ClipManifest{}));
}

inline const std::vector<const char*> sitAndStand{"idle-sit", "tr-sit-to-stand", "tr-stand-to-sit", "idle-stand"};

// A renderer over fake decodes, with its load reports collected.
class RendererHarness : public ::testing::Test {
protected:
    using LoadState = ClipCatRenderer::LoadState;
    using Loading = ClipCatRenderer::Loading;

    void SetUp() override { testApplication(); }

    // The fake pictures stand 140 source pixels tall (rows 40 to 180), so a
    // stand height of 140 points draws one point per source pixel.
    ClipCatRenderer& make(const ClipLibrary& library, double standHeight = 140, Loading loading = Loading::background)
    {
        renderer = ClipCatRenderer::make(library, standHeight, 1, fakes.decoder(), loading);
        EXPECT_TRUE(renderer);
        renderer->onLoad = [this](LoadState state) { states.push_back(state); };
        return *renderer;
    }

    ClipCatRenderer& ready(const ClipLibrary& library)
    {
        ClipCatRenderer& cat = make(library);
        EXPECT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
        return cat;
    }

    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    // Declared before the decoder so that held decodes are let go first.
    std::unique_ptr<ClipCatRenderer> renderer;
    FakeDecoder fakes;
    std::vector<LoadState> states;
};

} // namespace nemi::test
