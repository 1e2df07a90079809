#include "platform/linux/FreedesktopThumbnails.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nemi::FreedesktopThumbnails {

namespace {

struct SizeFolder {
    const char* name;
    int pixels;
};

constexpr std::array<SizeFolder, 4> sizeFolders{{
    {"normal", 128},
    {"large", 256},
    {"x-large", 512},
    {"xx-large", 1024},
}};

std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A text of a PNG's header chunks. Qt's image reader cannot give it: it
// takes "::" in a key for the end of the key.
std::optional<QByteArray> pngText(const QByteArray& png, QByteArrayView key)
{
    constexpr qsizetype signature = 8;
    qsizetype at = signature;
    while (at + 8 <= png.size()) {
        const qsizetype length = bigEndian(png, at);
        const QByteArrayView type(png.constData() + at + 4, 4);
        const qsizetype data = at + 8;
        if (type == "IDAT" || length > png.size() - data) {
            break;
        }
        if (type == "tEXt") {
            const QByteArrayView text(png.constData() + data, length);
            const qsizetype end = text.indexOf('\0');
            if (end >= 0 && text.first(end) == key) {
                return text.sliced(end + 1).toByteArray();
            }
        }
        at = data + length + 4;
    }
    return std::nullopt;
}

} // namespace

QString cacheHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails");
}

QString nameOf(const QString& file)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

std::optional<QImage> find(const QString& file, int pixels, const QString& cacheHome)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        return std::nullopt;
    }
    const QByteArray modified = QByteArray::number(info.lastModified().toSecsSinceEpoch());
    // Big enough first, smallest first; then smaller ones, largest first.
    std::vector<SizeFolder> order(sizeFolders.begin(), sizeFolders.end());
    std::stable_partition(order.begin(), order.end(), [&](const SizeFolder& s) { return s.pixels >= pixels; });
    const auto smaller = std::find_if(order.begin(), order.end(), [&](const SizeFolder& s) { return s.pixels < pixels; });
    std::reverse(smaller, order.end());

    const QString name = nameOf(file);
    for (const SizeFolder& folder : order) {
        QFile cached(cacheHome + QLatin1Char('/') + QLatin1String(folder.name) + QLatin1Char('/') + name);
        if (!cached.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray png = cached.readAll();
        if (pngText(png, "Thumb::MTime") != modified) {
            continue;
        }
        QImage image = QImage::fromData(png, "PNG");
        if (!image.isNull()) {
            return image;
        }
    }
    return std::nullopt;
}

std::function<std::optional<QImage>(const QString& file, int pixels)> finder()
{
    return [cache = cacheHome()](const QString& file, int pixels) { return find(file, pixels, cache); };
}

} // namespace nemi::FreedesktopThumbnails
