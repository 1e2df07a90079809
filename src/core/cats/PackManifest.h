#pragma once

#include "core/protocol/RemoteCat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nemi {

// The folders of made cats: which of a made cat's files may go into its folder, and the list ".files"
// that a complete folder carries: the accepted paths in the service's order,
// one a line.
struct PackManifest {
    static const QString fileName;

    // A path that stays inside the cat's folder and fits on a line of the
    // list: not empty, not absolute, without NUL, line feed or a ".."
    // component ("a//b" and "./a" are fine).
    static bool isSafePath(const QString& path);
    // The files with safe paths, in order; the others are dropped unnoticed.
    static std::vector<RemoteCat::File> accepted(const std::vector<RemoteCat::File>& files);

    // The paths joined by line feeds, none after the last; empty for none.
    static QByteArray write(const std::vector<RemoteCat::File>& files);
    // The listed paths, empty lines skipped (an initial U+FEFF is kept as
    // part of the first); nothing for bytes that are not UTF-8.
    static std::optional<QStringList> read(const QByteArray& bytes);

    // The hidden folder beside the cats in which one download gathers a
    // cat: "." + id + "." + attempt + ".partial".
    static QString stagingName(const QString& id, const QString& attempt);
    static bool isStagingName(const QString& name);
};

} // namespace nemi
