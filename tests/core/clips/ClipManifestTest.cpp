#include "core/clips/ClipManifest.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nemi {
namespace {

ClipManifest decoded(const char* json)
{
    auto manifest = ClipManifest::decode(QByteArray(json));
    EXPECT_TRUE(manifest.has_value()) << json << ": " << manifest.error().message.toStdString();
    return manifest.value_or(ClipManifest{});
}

TEST(ClipManifest, DecodesEveryField)
{
    const auto manifest = decoded(R"({
        "version": 2, "alpha": "premultiplied", "facing": "LEFT", "frameSize": 512, "standHeight": null,
        "walkSpeed": 90.5, "runSpeed": 260, "anchorX": 250, "anchorY": 400, "floorY": 480.25,
        "symmetric": true, "turnsInPlace": false, "handOffFade": 0.1, "transitionSpeed": 1.25,
        "animations": {"groom": ["loaf:bath", "act:sit:lick"], "nap": null},
        "unknownKey": [1, 2],
        "clips": {
            "act-stand-hit-mid": {"speed": 2, "offset": [1, -2.5], "offsetEnd": [0, 0], "directional": true,
                "footPlant": [3, 9], "symmetric": false, "role": "idle", "weight": 0.5,
                "rest": [[0, 3], [5, 9223372036854775807]], "period": 12, "reverse": "x",
                "contact": {"frame": 4, "x": 10.5, "y": 20, "hold": [4, 6], "release": 7, "reach": "high"},
                "carry": {"speed": 40, "seconds": 0.25}, "extra": "ignored"},
            "idle-sit": {}
        }})");
    EXPECT_EQ(manifest.version, 2);
    EXPECT_EQ(manifest.facing, QStringLiteral("LEFT"));
    EXPECT_FALSE(manifest.standHeight.has_value());
    EXPECT_EQ(manifest.walkSpeed, 90.5);
    EXPECT_EQ(manifest.symmetric, true);
    EXPECT_EQ(manifest.turnsInPlace, false);
    ASSERT_TRUE(manifest.animations.has_value());
    EXPECT_EQ(manifest.animations->size(), 1u);
    EXPECT_EQ(manifest.animations->at(QStringLiteral("groom")),
        (std::vector<QString>{QStringLiteral("loaf:bath"), QStringLiteral("act:sit:lick")}));
    ASSERT_TRUE(manifest.clips.has_value());
    EXPECT_EQ(manifest.clips->at(QStringLiteral("idle-sit")), ClipOverride{});
    const ClipOverride& hit = manifest.clips->at(QStringLiteral("act-stand-hit-mid"));
    EXPECT_EQ(hit.speed, 2.0);
    EXPECT_EQ(hit.offset, (std::vector<double>{1, -2.5}));
    EXPECT_EQ(hit.footPlant, (std::vector<std::int64_t>{3, 9}));
    EXPECT_EQ(hit.role, QStringLiteral("idle"));
    EXPECT_EQ(hit.rest,
        (std::vector<std::vector<std::int64_t>>{{0, 3}, {5, std::numeric_limits<std::int64_t>::max()}}));
    EXPECT_EQ(hit.period, 12);
    EXPECT_EQ(hit.contact, (ClipContact{4, 10.5, 20, {4, 6}, 7, QStringLiteral("high")}));
    EXPECT_EQ(hit.carry, (ClipCarry{40, 0.25}));
}

TEST(ClipManifest, EmptyObjectIsTheEmptyManifest)
{
    EXPECT_EQ(decoded("{}"), ClipManifest{});
}

TEST(ClipManifest, AnyBadValueVoidsTheWholeFile)
{
    for (const char* json : {
             "[]",
             "null",
             "not json",
             "",
             R"({"clips": {"act-stand-hit-mid": {"contact": {"frame": 3}}}})",
             R"({"clips": {"a": {"contact": {"frame": 3, "x": 1, "y": 1, "hold": [1, 2], "release": null, "reach": "mid"}}}})",
             R"({"clips": {"loop-walk": {"period": 2.5}}, "walkSpeed": 90})",
             R"({"clips": {"loop-walk": {"period": 1e30}}})",
             R"({"clips": {"loop-walk": {"period": 9223372036854775808}}})",
             R"({"clips": {"loop-walk": {"rest": [[-9223372036854775809, 0]]}}})",
             R"({"clips": {"loop-walk": {"rest": [[0, 1.5]]}}})",
             R"({"clips": {"loop-walk": {"offset": [1, "2"]}}})",
             R"({"clips": {"loop-walk": {"carry": {"speed": 1}}}})",
             R"({"clips": {"loop-walk": "fast"}})",
             R"({"walkSpeed": "90"})",
             R"({"symmetric": 1})",
             R"({"version": 1.5})",
             R"({"animations": {"idle": ["sit", 3]}})",
             R"({"animations": ["sit"]})",
         }) {
        EXPECT_FALSE(ClipManifest::decode(QByteArray(json)).has_value()) << json;
    }
}

TEST(ClipManifest, MergeLetsTheLaterLayersPresentValuesWin)
{
    ClipManifest base = decoded(R"({"walkSpeed": 90, "symmetric": true,
        "clips": {"loop-walk": {"speed": 1.2, "rest": [[0, 3]]}, "idle-sit": {"weight": 2}}})");
    base.merge(decoded(R"({"symmetric": false, "clips": {"loop-walk": {"speed": 1.5}}})"));
    EXPECT_EQ(base.walkSpeed, 90.0);
    EXPECT_EQ(base.symmetric, false);
    ClipOverride walk;
    walk.speed = 1.5;
    EXPECT_EQ(base.clips->at(QStringLiteral("loop-walk")), walk);
    EXPECT_EQ(base.clips->at(QStringLiteral("idle-sit")).weight, 2.0);

    ClipManifest rows = decoded(R"({"animations": {"sit": ["sit"]}})");
    rows.merge(decoded(R"({"animations": {}})"));
    EXPECT_EQ(rows.animations->size(), 1u);

    ClipManifest none;
    none.merge(decoded(R"({"animations": {}})"));
    ASSERT_TRUE(none.animations.has_value());
    EXPECT_TRUE(none.animations->empty());
    none.merge(ClipManifest{});
    EXPECT_TRUE(none.animations.has_value());
}

TEST(ClipManifest, EncodesOnlyPresentFieldsAndReadsBack)
{
    EXPECT_EQ(ClipManifest{}.toJson(), QJsonObject{});
    ClipManifest versioned;
    versioned.version = 2;
    EXPECT_EQ(versioned.toJson(), (QJsonObject{{QStringLiteral("version"), 2}}));

    const auto full = decoded(R"({"facing": "left", "symmetric": false, "animations": {"idle": ["sit"]},
        "clips": {"a": {"rest": [[1, 2]], "footPlant": [4], "contact": {"frame": 1, "x": 2, "y": 3, "hold": [1, 1],
        "release": 2, "reach": "low"}, "carry": {"speed": 1, "seconds": 2}, "period": 9}}})");
    const QByteArray encoded = QJsonDocument(full.toJson()).toJson();
    EXPECT_EQ(ClipManifest::decode(encoded), full);
}

} // namespace
} // namespace nemi
