#include "PackWriter.h"

#include "CatArt.h"
#include "Gaits.h"
#include "MovieWriter.h"
#include "Poses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace nemi::catgen {

namespace {

const QString kCatID = QStringLiteral("vantel-cat");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QString encode(const ClipSpec& clip, const QString& path)
{
    MovieWriter movie;
    QString problem = movie.open(path, FrameGeometry::width, FrameGeometry::height, static_cast<int>(kFramesPerSecond));
    QImage frame;
    for (int f = 0; f < clip.frames && problem.isEmpty(); ++f) {
        paintFrame(frame, clip.pose(f), clip.mirrored);
        problem = movie.write(frame);
    }
    return problem.isEmpty() ? movie.finish() : problem;
}

QString encodeAll(const QString& clipsFolder, const std::vector<ClipSpec>& clips, int jobs)
{
    std::vector<const ClipSpec*> movies;
    for (const ClipSpec& clip : clips) {
        if (clip.hasMovie()) {
            movies.push_back(&clip);
        }
    }
    // The longest first, so that no long clip starts last.
    std::sort(movies.begin(), movies.end(), [](const ClipSpec* a, const ClipSpec* b) { return a->frames > b->frames; });
    std::atomic<std::size_t> next = 0;
    std::mutex failing;
    QString failure;
    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(jobs, 1); ++i) {
        workers.emplace_back([&] {
            for (std::size_t at = next++; at < movies.size(); at = next++) {
                const QString problem = encode(*movies[at], QDir(clipsFolder).filePath(movies[at]->name + QStringLiteral(".mov")));
                if (!problem.isEmpty()) {
                    const std::lock_guard lock(failing);
                    failure = problem;
                    next = movies.size();
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return failure;
}

qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        total += QFileInfo(it.next()).size();
    }
    return total;
}

} // namespace

PackResult writePack(const QString& folder, const std::vector<ClipSpec>& clips, int jobs)
{
    const QFileInfo target(folder);
    // Beside the folder of cats, not in it: the cat store lists hidden folders too.
    const QString staging = QDir(target.absolutePath() + QStringLiteral("/..")).absoluteFilePath(
        QStringLiteral(".%1.partial").arg(target.fileName()));
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging + QStringLiteral("/Clips")) || !QDir().mkpath(staging + QStringLiteral("/Keyframes"))) {
        return {std::nullopt, QStringLiteral("The folder %1 could not be made.").arg(staging)};
    }
    if (const QString failure = encodeAll(staging + QStringLiteral("/Clips"), clips, jobs); !failure.isEmpty()) {
        QDir(staging).removeRecursively();
        return {std::nullopt, failure};
    }
    const QJsonObject profile{{QStringLiteral("id"), kCatID},
                              {QStringLiteral("name"), QStringLiteral("Nemi")},
                              {QStringLiteral("source"), QStringLiteral("preset")}};
    const bool written = writeFile(staging + QStringLiteral("/cat.json"), QJsonDocument(profile).toJson())
        && writeFile(staging + QStringLiteral("/Clips/clips.json"), QJsonDocument(packManifest(clips).toJson()).toJson())
        && renderFrame(Poses::sit()).save(staging + QStringLiteral("/Keyframes/sit.png"))
        && renderFrame(Poses::stand()).save(staging + QStringLiteral("/Keyframes/stand.png"));
    if (!written) {
        QDir(staging).removeRecursively();
        return {std::nullopt, QStringLiteral("The pack's files could not be written in %1.").arg(staging)};
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(target.absolutePath());
    if (!QDir().rename(staging, target.absoluteFilePath())) {
        return {std::nullopt, QStringLiteral("The pack could not be moved into %1.").arg(folder)};
    }
    PackSummary summary;
    for (const ClipSpec& clip : clips) {
        summary.movies += clip.hasMovie() ? 1 : 0;
        summary.frames += clip.frames;
    }
    summary.bytes = folderBytes(folder);
    return {summary, {}};
}

std::optional<QString> writeSheets(const QString& folder, const std::vector<ClipSpec>& clips)
{
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("The folder %1 could not be made.").arg(folder);
    }
    // Cells cut round the cat, on a grey ground with the floor line.
    constexpr int cellWidth = 300, cellHeight = 200, columns = 6;
    const auto sheet = [&](const QString& name, const std::vector<std::pair<QString, QImage>>& cells) {
        const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
        QImage image(cellWidth * std::min<int>(columns, static_cast<int>(cells.size())), cellHeight * rows, QImage::Format_ARGB32);
        image.fill(QColor(232, 232, 238));
        QPainter p(&image);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int x = static_cast<int>(i % columns) * cellWidth, y = static_cast<int>(i / columns) * cellHeight;
            const QRect cell(x, y, cellWidth, cellHeight);
            p.setPen(QColor(200, 200, 212));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            const int floor = y + cellHeight - 16;
            p.drawLine(x, floor, x + cellWidth, floor);
            p.drawImage(QPointF(x + cellWidth / 2.0 - FrameGeometry::anchorX, floor - FrameGeometry::floorY), cells[i].second);
            p.setPen(QColor(90, 90, 110));
            p.drawText(cell.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, cells[i].first);
        }
        p.end();
        return image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    };
    std::vector<std::pair<QString, QImage>> poses;
    for (const auto& [name, pose] : {std::pair{"sit", Poses::sit()}, std::pair{"stand", Poses::stand()}, std::pair{"loaf", Poses::loaf()},
                                     std::pair{"sphinx", Poses::sphinx()}, std::pair{"curled", Poses::curled()},
                                     std::pair{"stretch", Poses::stretch()}}) {
        poses.emplace_back(QString::fromLatin1(name), renderFrame(pose));
    }
    if (!sheet(QStringLiteral("poses"), poses)) {
        return QStringLiteral("The sheet of poses could not be written.");
    }
    for (const ClipSpec& clip : clips) {
        if (!clip.hasMovie()) {
            continue;
        }
        // Every frame of a short clip; twelve spread over a long one, first and last included.
        const int shown = std::min(clip.frames, clip.frames <= 24 ? 24 : 12);
        std::vector<std::pair<QString, QImage>> cells;
        for (int i = 0; i < shown; ++i) {
            const int f = shown == 1 ? 0 : i * (clip.frames - 1) / (shown - 1);
            cells.emplace_back(QString::number(f), renderFrame(clip.pose(f), clip.mirrored));
        }
        if (!sheet(clip.name, cells)) {
            return QStringLiteral("The sheet of %1 could not be written.").arg(clip.name);
        }
    }
    return std::nullopt;
}

} // namespace nemi::catgen
