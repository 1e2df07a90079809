#pragma once

#include "core/CodePointOrder.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace nemi {

// The paw contact of an act as a pack states it; checked for use by the clip
// queries, not here.
struct ClipContact {
    std::int64_t frame = 0;
    double x = 0;
    double y = 0;
    std::vector<std::int64_t> hold;
    std::int64_t release = 0;
    QString reach;

    static Result<ClipContact> decode(const QJsonValue& value, const QString& path);
    QJsonObject toJson() const;
    bool operator==(const ClipContact&) const = default;
};

// Ground motion that goes on while a clip plays: speed times seconds.
struct ClipCarry {
    double speed = 0;
    double seconds = 0;

    static Result<ClipCarry> decode(const QJsonValue& value, const QString& path);
    QJsonObject toJson() const;
    bool operator==(const ClipCarry&) const = default;
};

// One clip's entry of "clips.json".
struct ClipOverride {
    std::optional<double> speed;
    std::optional<std::vector<double>> offset;
    std::optional<std::vector<double>> offsetEnd;
    std::optional<bool> directional;
    std::optional<std::vector<std::int64_t>> footPlant;
    std::optional<bool> symmetric;
    std::optional<QString> role;
    std::optional<double> weight;
    std::optional<std::vector<std::vector<std::int64_t>>> rest;
    std::optional<std::int64_t> period;
    std::optional<QString> reverse;
    std::optional<ClipContact> contact;
    std::optional<ClipCarry> carry;

    static Result<ClipOverride> decode(const QJsonValue& value, const QString& path);
    // Only present fields are written.
    QJsonObject toJson() const;
    bool operator==(const ClipOverride&) const = default;
};

// A pack's "clips.json": how it is drawn and played. Every field is optional;
// the empty manifest (all absent) is what a pack without a usable file gets.
struct ClipManifest {
    using Animations = std::map<QString, std::vector<QString>, CodePointLess>;
    using Clips = std::map<QString, ClipOverride, CodePointLess>;

    std::optional<std::int64_t> version;
    std::optional<QString> alpha;
    std::optional<QString> facing;
    std::optional<double> frameSize;
    std::optional<double> standHeight;
    std::optional<double> walkSpeed;
    std::optional<double> runSpeed;
    std::optional<double> anchorX;
    std::optional<double> anchorY;
    std::optional<double> floorY;
    std::optional<bool> symmetric;
    std::optional<bool> turnsInPlace;
    std::optional<double> handOffFade;
    std::optional<Animations> animations;
    std::optional<double> transitionSpeed;
    // Keyed by clip name or stem, in code-point order of the keys.
    std::optional<Clips> clips;

    // Strict: a value of the wrong JSON type anywhere, or a contact or carry
    // missing a field, fails the whole file. Unknown keys are ignored.
    static Result<ClipManifest> decode(const QByteArray& json);
    static Result<ClipManifest> decode(const QJsonValue& value);

    // Overlays `later` on this manifest: its present fields win; the
    // "animations" and "clips" maps are merged key by key, whole entries
    // replacing whole entries.
    void merge(const ClipManifest& later);

    // Only present fields are written.
    QJsonObject toJson() const;

    bool operator==(const ClipManifest&) const = default;
};

} // namespace nemi
