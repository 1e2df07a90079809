#pragma once

#include "cats/MovieBursts.h"
#include "cats/decoding/MovieCodec.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace nemi {

class CatStore;
class ClipPackLoader;

// The still picture of each installed cat on its card: a key frame of the
// cat in a pose ("Keyframes/<pose>.png", inherited from its base cats), or
// else the first frame of its resting loop (its poster), trimmed to the cat.
// A poster is read by a movie reader, which the GUI thread never waits for:
// posters are read on a thread of this object's own, one cat after another,
// and told of as they arrive. Pictures are kept until the store next
// reloads. Main thread only, like the store.
class CatPictures : public QObject {
    Q_OBJECT

public:
    CatPictures(const CatStore& store, const ClipPackLoader& loader, MovieCodecSource codecs, QObject* parent = nullptr);
    // Waits for the poster being read, if any; the others are not read.
    ~CatPictures() override;

    // The card picture of a cat: its key frame; else its poster once read,
    // and nothing until then (pictureArrived tells when it comes). A cat
    // without either is looked for afresh every time.
    std::optional<QImage> thumbnail(const QString& id);
    // The posters that could not be read are read again, for a reader that
    // failed and answers again.
    void readMissedAgain();

    // The key frame file of a pose, searched up the cat's base chain.
    std::optional<QUrl> keyframe(const QString& id, const QString& pose) const;
    // A picture from the cat's key frames: "sit", else "stand", up the whole
    // chain; else the first PNG by name of the first cat that has one.
    std::optional<QImage> keyframePicture(const QString& id) const;

    // The image trimmed to its opaque part with a 12-pixel margin; the image
    // itself when its opaque part is 2 pixels or less across.
    static QImage cropped(const QImage& image);
    // The upper half of a frame about twice as tall as wide (within 3 pixels):
    // the colour picture of a stacked movie.
    static std::optional<QImage> colourHalf(const QImage& image);

Q_SIGNALS:
    // A cat's poster arrived: its thumbnail is there now.
    void pictureArrived(const QString& id);

private:
    struct Asked {
        QString id;
        QUrl movie;
        std::uint64_t generation = 0;
    };

    // The first loop of the cat's resting pose; nothing without one.
    std::optional<QUrl> restingLoop(const QString& id) const;
    // Has the poster read unless it is under way.
    void askPoster(const QString& id);
    // On the bursts' thread: reads one poster.
    void readPoster(const Asked& asked, const Result<MovieCodecHandle>& codec);
    // Back on the GUI thread.
    void posterRead(const Asked& asked, const std::optional<QImage>& poster);

    const CatStore& m_store;
    const ClipPackLoader& m_loader;
    std::map<QString, QImage> m_thumbnails;
    // Counts the store's reloads: a poster read before one is dropped.
    std::uint64_t m_generation = 0;
    // Cats whose poster is asked for or being read, and those that failed.
    std::set<QString> m_underWay;
    std::set<QString> m_missed;
    // Last: it goes first, waiting for the poster being read.
    MovieBursts<Asked> m_bursts;
};

} // namespace nemi
