#include "ui/cats/create/PhotoIntake.h"

#include "cats/CatStudio.h"
#include "platform/linux/PosixFiles.h"

#include <QMimeData>
#include <QUrl>

namespace nemi::PhotoIntake {

namespace {

std::optional<QByteArray> pictureBytes(const QMimeData& mime)
{
    for (const QString& format : mime.formats()) {
        if (format.startsWith(u"image/")) {
            QByteArray bytes = mime.data(format);
            if (!bytes.isEmpty()) {
                return bytes;
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool offers(const QMimeData& mime)
{
    return mime.hasUrls() || pictureBytes(mime).has_value();
}

std::optional<Source> fromDrop(const QMimeData& mime)
{
    if (std::optional<QByteArray> bytes = pictureBytes(mime)) {
        return Source(std::move(*bytes));
    }
    const QList<QUrl> urls = mime.urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        return Source(LocalFile{urls.first().toLocalFile()});
    }
    return std::nullopt;
}

std::optional<QByteArray> jpeg(const Source& source)
{
    if (const auto* bytes = std::get_if<QByteArray>(&source)) {
        return CatStudio::photo(*bytes);
    }
    const std::optional<QByteArray> read = PosixFiles::readChosen(std::get<LocalFile>(source).path, kMaxFileBytes);
    return read ? CatStudio::photo(*read) : std::nullopt;
}

} // namespace nemi::PhotoIntake
