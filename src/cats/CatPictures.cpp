#include "cats/CatPictures.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/decoding/PosterFrame.h"
#include "core/frames/FrameMeasures.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace nemi {
namespace {

const QString kKeyframes = QStringLiteral("Keyframes");

// Walks the cat's folder and its bases' until `visit` gives an answer.
template <typename T, typename Visit>
std::optional<T> upTheChain(const CatStore& store, const QString& id, Visit visit)
{
    for (const QUrl& folder : store.folderChain(id)) {
        if (auto answer = visit(QDir(folder.toLocalFile()))) {
            return answer;
        }
    }
    return std::nullopt;
}

std::optional<QImage> loaded(const QString& path)
{
    QImage image(path);
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

} // namespace

CatPictures::CatPictures(const CatStore& store, const ClipPackLoader& loader, MovieCodecSource codecs, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_loader(loader)
    , m_bursts(std::move(codecs), [this](const Asked& asked, const Result<MovieCodecHandle>& codec) {
        readPoster(asked, codec);
    })
{
    connect(&store, &CatStore::catsChanged, this, [this] {
        m_thumbnails.clear();
        ++m_generation;
        m_underWay.clear();
        m_missed.clear();
    });
}

CatPictures::~CatPictures() = default;

std::optional<QImage> CatPictures::thumbnail(const QString& id)
{
    if (const auto cached = m_thumbnails.find(id); cached != m_thumbnails.end()) {
        return cached->second;
    }
    auto picture = keyframePicture(id);
    if (!picture) {
        askPoster(id);
        return std::nullopt;
    }
    m_thumbnails.emplace(id, *picture);
    return picture;
}

void CatPictures::readMissedAgain()
{
    for (const QString& id : std::exchange(m_missed, {})) {
        askPoster(id);
    }
}

void CatPictures::askPoster(const QString& id)
{
    if (m_underWay.contains(id)) {
        return;
    }
    const std::optional<QUrl> movie = restingLoop(id);
    if (!movie) {
        return;
    }
    m_underWay.insert(id);
    m_bursts.add({id, *movie, m_generation});
}

void CatPictures::readPoster(const Asked& asked, const Result<MovieCodecHandle>& codec)
{
    std::optional<QImage> poster;
    if (codec) {
        if (const auto frame = PosterFrame::read(**codec, asked.movie)) {
            poster = cropped(colourHalf(*frame).value_or(*frame));
        }
    }
    // The object waits for this thread before it goes, so it is alive here.
    QMetaObject::invokeMethod(
        this, [this, asked, poster] { posterRead(asked, poster); }, Qt::QueuedConnection);
}

void CatPictures::posterRead(const Asked& asked, const std::optional<QImage>& poster)
{
    if (asked.generation != m_generation) {
        return;
    }
    m_underWay.erase(asked.id);
    if (!poster) {
        m_missed.insert(asked.id);
        return;
    }
    m_missed.erase(asked.id);
    m_thumbnails.insert_or_assign(asked.id, *poster);
    Q_EMIT pictureArrived(asked.id);
}

std::optional<QUrl> CatPictures::keyframe(const QString& id, const QString& pose) const
{
    return upTheChain<QUrl>(m_store, id, [&](const QDir& folder) -> std::optional<QUrl> {
        const QString candidate = folder.filePath(kKeyframes + QLatin1Char('/') + pose + QStringLiteral(".png"));
        if (!QFileInfo::exists(candidate)) {
            return std::nullopt;
        }
        return QUrl::fromLocalFile(candidate);
    });
}

std::optional<QImage> CatPictures::keyframePicture(const QString& id) const
{
    for (const QString& pose : {QStringLiteral("sit"), QStringLiteral("stand")}) {
        if (const auto url = keyframe(id, pose)) {
            if (const auto image = loaded(url->toLocalFile())) {
                return cropped(*image);
            }
        }
    }
    return upTheChain<QImage>(m_store, id, [](const QDir& folder) -> std::optional<QImage> {
        const QDir keyframes(folder.filePath(kKeyframes));
        QStringList pictures;
        for (const QString& name : keyframes.entryList(QDir::Files)) {
            if (QFileInfo(name).suffix().toLower() == QStringLiteral("png")) {
                pictures.push_back(name);
            }
        }
        if (pictures.isEmpty()) {
            return std::nullopt;
        }
        // Plain character order: upper-case names come before lower-case ones.
        const QString first = *std::min_element(pictures.begin(), pictures.end());
        if (const auto image = loaded(keyframes.filePath(first))) {
            return cropped(*image);
        }
        return std::nullopt;
    });
}

std::optional<QUrl> CatPictures::restingLoop(const QString& id) const
{
    const auto library = m_loader.openWithoutLengths(m_store.clipLayers(id));
    if (!library) {
        return std::nullopt;
    }
    const auto goal = library->goal(QStringLiteral("idle"), std::nullopt, false);
    if (!goal) {
        return std::nullopt;
    }
    const auto loops = library->loops(goal->pose);
    if (loops.empty()) {
        return std::nullopt;
    }
    return loops.front().url;
}

QImage CatPictures::cropped(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1) {
        return image;
    }
    const QImage bitmap = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return image;
    }
    const PixelRect bounds = FrameMeasures::opaqueBounds({bitmap.constBits(), w, h, bitmap.bytesPerLine()});
    if (bounds.width <= 2 || bounds.height <= 2) {
        return image;
    }
    const PixelRect rect = bounds.grown(12).intersected({0, 0, w, h});
    const QImage cut = image.copy(rect.x, rect.y, rect.width, rect.height);
    return cut.isNull() ? image : cut;
}

std::optional<QImage> CatPictures::colourHalf(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || w >= h || std::abs(h - 2 * w) > 3) {
        return std::nullopt;
    }
    return image.copy(0, 0, w, h / 2);
}

} // namespace nemi
