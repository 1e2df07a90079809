#pragma once

#include "core/cats/PoseReadiness.h"
#include "core/protocol/CatJob.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace nemi {

// What one pose tile of the poses step shows and says, and the reason the
// step's "Bring it to life" waits, as pure functions of the job.
namespace PoseTileRules {

// What stands in a tile's picture area.
enum class Content {
    // The drawn picture, once it has loaded (the spinner until then).
    picture,
    // The pose is being drawn, or done without a picture to show.
    spinner,
    // The drawing failed: the warning badge, its tooltip the service's error.
    failedBadge,
};

// The friendly name of the pose, or the still's own name in words with its
// first letter upper-cased ("front_sit-left" reads "Front sit left").
QString name(const QString& still);
Content content(const CatJob::Still& still);
// A pose can be redrawn once its drawing has settled, done or failed.
bool redraws(const CatJob::Still& still);
// What a screen reader hears for the tile: its name and how it is doing,
// as "Sits, ready".
QString spokenLabel(const CatJob::Still& still);
// Why "Bring it to life" is held; empty when the poses are ready.
QString heldReason(PoseReadiness readiness);
// "3 of 12 drawn", the service's own counts.
QString drawnCount(const CatJob::Progress& progress);

// The squares of the checkerboard behind a still, for a canvas of that size
// and a positive cell side: every other square from the top left, the last
// row and column reaching past the edge.
std::vector<QRectF> checkerSquares(const QSizeF& canvas, double cell);

} // namespace PoseTileRules

} // namespace nemi
