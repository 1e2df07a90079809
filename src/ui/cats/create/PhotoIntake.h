#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

class QMimeData;

namespace nemi {

// How a photo comes into the describe step: the picture's own bytes or a
// local file to read (dropped, or chosen in the open dialog), made into the
// studio's small JPEG. Reading and converting are the slow part, meant for
// a thread other than the GUI thread; what a drop carries is looked at on
// the GUI thread, where the drop is.
namespace PhotoIntake {

// A file larger than this is no photo worth reading.
inline constexpr qsizetype kMaxFileBytes = 50LL * 1024 * 1024;

// A local file's path.
struct LocalFile {
    QString path;
    bool operator==(const LocalFile&) const = default;
};
using Source = std::variant<QByteArray, LocalFile>;

// Whether a drag may be dropped on the photo well: it carries a picture or
// an address.
bool offers(const QMimeData& mime);
// The picture's bytes first, else the first address when it is a local
// file. None for anything else: an address on the web is never fetched.
std::optional<Source> fromDrop(const QMimeData& mime);
// The photo as sent: a plain file of at most kMaxFileBytes read whole (never
// a FIFO, device or folder), then CatStudio::photo. None when any step fails.
std::optional<QByteArray> jpeg(const Source& source);

} // namespace PhotoIntake
} // namespace nemi
