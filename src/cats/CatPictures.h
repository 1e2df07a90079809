#pragma once

#include "cats/decoding/MovieCodec.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace nemi {

class CatStore;
class ClipPackLoader;

// The still picture of each installed cat on its card: a key frame of the
// cat in a pose ("Keyframes/<pose>.png", inherited from its base cats), or
// else the first frame of its resting loop, trimmed to the cat. Pictures are
// kept until the store next reloads. Main thread only, like the store.
class CatPictures : public QObject {
    Q_OBJECT

public:
    CatPictures(const CatStore& store, const ClipPackLoader& loader, MovieCodecSource codecs, QObject* parent = nullptr);

    // The card picture of a cat; a cat without any is looked for afresh
    // every time.
    std::optional<QImage> thumbnail(const QString& id);

    // The key frame file of a pose, searched up the cat's base chain.
    std::optional<QUrl> keyframe(const QString& id, const QString& pose) const;
    // A picture from the cat's key frames: "sit", else "stand", up the whole
    // chain; else the first PNG by name of the first cat that has one.
    std::optional<QImage> keyframePicture(const QString& id) const;
    // The first frame of the cat's resting idle loop.
    std::optional<QImage> videoPoster(const QString& id) const;

    // The image trimmed to its opaque part with a 12-pixel margin; the image
    // itself when its opaque part is 2 pixels or less across.
    static QImage cropped(const QImage& image);
    // The upper half of a frame about twice as tall as wide (within 3 pixels):
    // the colour picture of a stacked movie.
    static std::optional<QImage> colourHalf(const QImage& image);

private:
    const CatStore& m_store;
    const ClipPackLoader& m_loader;
    MovieCodecSource m_codecs;
    std::map<QString, QImage> m_thumbnails;
};

} // namespace nemi
