#pragma once

#include "CatPose.h"

#include "core/clips/ClipManifest.h"

#include <QString>

#include <functional>
#include <vector>

namespace nemi::catgen {

// One clip of the pack: its movie's name (without ".mov"), its frames as a
// pose per frame, and its "clips.json" entry.
struct ClipSpec {
    QString name;
    int frames = 0; // 0: a transition played from another clip's movie, backwards
    std::function<CatPose(int frame)> pose;
    bool mirrored = false; // drawn facing left
    ClipOverride entry;

    bool hasMovie() const { return frames > 0; }
};

// Every clip of the built-in cat, movies in name order, then the
// transitions played backwards.
std::vector<ClipSpec> packClips();

// The pack's "clips.json".
ClipManifest packManifest(const std::vector<ClipSpec>& clips);

// Points per frame pixel when the overlay draws the resting (sitting) cat
// at the regular size's height, which turns the gaits' pixel speeds into the
// points a second the engine moves the cat.
double pointsPerPixel();

} // namespace nemi::catgen
