#pragma once

#include "core/RawValue.h"
#include "core/clips/FrameRange.h"
#include "core/geometry/Vec2.h"

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

// The three phases of a jump, in the order they play.
enum class JumpRole { gather, air, land };

template <>
inline constexpr std::array<JumpRole, 3> allCases<JumpRole> = {JumpRole::gather, JumpRole::air, JumpRole::land};

QString rawValue(JumpRole role);

// How high a paw contact reaches.
enum class Reach { mid, low, high };

template <>
inline constexpr std::array<Reach, 3> allCases<Reach> = {Reach::mid, Reach::low, Reach::high};

QString rawValue(Reach reach);

// What a clip is for. `from` and `to` are set only for transitions and
// `role` only for jumps, so two kinds compare equal exactly when their case
// and its values do.
struct ClipKind {
    enum class Case { transition, jump, loop, act };

    Case type = Case::loop;
    QString from;
    QString to;
    std::optional<JumpRole> role;

    static ClipKind transition(QString from, QString to) { return {Case::transition, std::move(from), std::move(to), {}}; }
    static ClipKind jump(JumpRole role) { return {Case::jump, {}, {}, role}; }
    static ClipKind loop() { return {Case::loop, {}, {}, {}}; }
    static ClipKind act() { return {Case::act, {}, {}, {}}; }

    bool isTransition() const { return type == Case::transition; }
    bool isJump() const { return type == Case::jump; }
    bool isLoop() const { return type == Case::loop; }
    bool isAct() const { return type == Case::act; }

    bool operator==(const ClipKind&) const = default;
};

// One movie of a clip pack, classified by its file name.
struct Clip {
    // The file name without its extension, exactly as on disk; for a clip
    // that plays another backwards, the lowercased manifest key.
    QString name;
    // The movie file; a reversed clip shares the movie of the clip it reverses.
    QUrl url;
    ClipKind kind;
    // A loop's or act's pose, a transition's destination; absent for jumps.
    std::optional<QString> pose;
    QString variant;
    bool reversed = false;
    // Seconds; measured for transitions and acts only.
    std::optional<double> length;

    bool operator==(const Clip&) const = default;
};

// Where and when an act's paw touches its target.
struct PawContact {
    std::int64_t frame = 0;
    Vec2 tip;
    FrameRange hold;
    std::int64_t release = 0;
    Reach reach = Reach::mid;

    bool operator==(const PawContact&) const = default;
};

} // namespace nemi
