#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace nemi {

// File operations that act on an item as it is named: a link in the last
// component is the item itself, never what it points to, and nothing below a
// folder is reached through a link. Paths go to the system as they are,
// never through a shell. An error is a short sentence; none means done.
namespace PosixFiles {

enum class ItemType {
    none,
    file,
    folder,
    link,
    other, // a FIFO, socket or device
};

// What is known of an item without opening it.
struct ItemInfo {
    ItemType type = ItemType::none;
    qint64 size = 0;
    qint64 modifiedMs = 0; // since 1970, UTC
};

// The item itself (lstat); nothing when there is none.
std::optional<ItemInfo> infoOf(const QString& path);
ItemType typeOf(const QString& path);
// What the path leads to, links followed.
ItemType targetTypeOf(const QString& path);

// The path with every link on the way resolved, as the system would follow
// it, also one that leads nowhere; components that do not exist are kept as
// written after the part that does. Nothing when links go round in circles
// or cannot be read.
std::optional<QString> resolved(const QString& absolutePath);

// The system's words for an error number, as a sentence.
QString errorSentence(int error);

// Makes the folder and every missing folder above it.
std::optional<QString> makeFolders(const QString& path);

// Moves the item to a path where nothing is; across volumes it is copied and
// the original deleted. Never replaces what is there.
std::optional<QString> move(const QString& from, const QString& to);

// Copies the item (a folder with everything in it) to a path where nothing is;
// links are copied as links. What was made is removed again when it fails.
std::optional<QString> copy(const QString& from, const QString& to);

// Deletes the item, a folder with everything in it; false when something stayed.
bool removeTree(const QString& path);

// The names in a folder (without "." and "..").
Result<QStringList> names(const QString& folder);

// Whether any item below the folder (not the folder itself) satisfies the
// test, given its full path; links are not followed into.
bool anyBelow(const QString& folder, const std::function<bool(const QString&)>& test);

// Up to `limit` bytes from the start of a plain file.
enum class ReadFailure {
    notFound, // nothing there, or a folder
    unreadable,
};
std::expected<QByteArray, ReadFailure> readStart(const QString& path, qsizetype limit);

// The whole of a plain file the person chose themselves, so a link to it is
// followed; opening never waits on a FIFO or device. None for anything but
// a plain file, for one larger than maxBytes and for a read error.
std::optional<QByteArray> readChosen(const QString& path, qsizetype maxBytes);

} // namespace PosixFiles
} // namespace nemi
