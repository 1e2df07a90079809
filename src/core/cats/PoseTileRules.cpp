#include "core/cats/PoseTileRules.h"

#include "core/cats/CreateCopy.h"

namespace nemi::PoseTileRules {

QString name(const QString& still)
{
    const auto& table = CreateCopy::poses();
    if (const auto found = table.find(still); found != table.end()) {
        return found->second;
    }
    return CreateCopy::inWords(still);
}

Content content(const CatJob::Still& still)
{
    if (still.state == u"done" && still.preview) {
        return Content::picture;
    }
    if (still.state == u"failed") {
        return Content::failedBadge;
    }
    return Content::spinner;
}

bool redraws(const CatJob::Still& still)
{
    return still.state == u"done" || still.state == u"failed";
}

QString spokenLabel(const CatJob::Still& still)
{
    QString status = QStringLiteral("drawing");
    if (still.state == u"done") {
        status = QStringLiteral("ready");
    } else if (still.state == u"failed") {
        status = QStringLiteral("didn't work");
    }
    return name(still.name) + QStringLiteral(", ") + status;
}

QString heldReason(PoseReadiness readiness)
{
    switch (readiness) {
    case PoseReadiness::waiting:
        return QStringLiteral("Waiting for every pose to finish drawing.");
    case PoseReadiness::needsRedraw:
        return QStringLiteral("Redraw the poses that didn't work first.");
    case PoseReadiness::ready:
        break;
    }
    return {};
}

QString drawnCount(const CatJob::Progress& progress)
{
    return QStringLiteral("%1 of %2 drawn").arg(progress.stills).arg(progress.stillsTotal);
}

std::vector<QRectF> checkerSquares(const QSizeF& canvas, double cell)
{
    std::vector<QRectF> squares;
    if (!(cell > 0) || canvas.isEmpty()) {
        return squares;
    }
    const int columns = static_cast<int>(canvas.width() / cell) + 1;
    const int rows = static_cast<int>(canvas.height() / cell) + 1;
    squares.reserve(static_cast<std::size_t>((rows * columns + 1) / 2));
    for (int r = 0; r < rows; ++r) {
        for (int k = r % 2; k < columns; k += 2) {
            squares.emplace_back(k * cell, r * cell, cell, cell);
        }
    }
    return squares;
}

} // namespace nemi::PoseTileRules
