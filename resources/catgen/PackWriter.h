#pragma once

#include "CatClips.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi::catgen {

// What writing the pack made.
struct PackSummary {
    int movies = 0;
    int frames = 0;
    qint64 bytes = 0;
};

// Draws and encodes the pack into `folder`, which it replaces whole once
// everything is written (a failed run leaves the old pack). Movies are
// QuickTime Animation with straight alpha, `jobs` encoded at a time. Answers the failure as a sentence, or what was made.
struct PackResult {
    std::optional<PackSummary> summary;
    QString failure;
};
PackResult writePack(const QString& folder, const std::vector<ClipSpec>& clips, int jobs);

// Contact sheets for looking at the art: the rest poses, and frames of every
// clip, as PNG files in `folder`.
std::optional<QString> writeSheets(const QString& folder, const std::vector<ClipSpec>& clips);

} // namespace nemi::catgen
