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

    // A path that stays inside the cat's folder, names a file in it and fits
    // on a line of the list: not empty, not absolute, without NUL, line feed
    // or a ".." part, not only "." and empty parts ("a//b" and "./a" are
    // fine), and without a part that is only U+FEFF.
    static bool isSafePath(const QString& path);

    // A made cat's files as a download takes them.
    struct Sorted {
        std::vector<RemoteCat::File> accepted; // the files with safe paths, in order
        QStringList unsafe;                    // the other paths, in order
        // The first accepted path that names the same file as an earlier
        // one (fileKey): one would overwrite the other, so the cat cannot
        // be kept as listed.
        std::optional<QString> sameFile;
    };
    static Sorted sort(const std::vector<RemoteCat::File>& files);

    // The file a safe path names, spelt as the folder's listing gives it
    // back: empty and "." parts dropped, each part through UTF-8 (a lone
    // surrogate becomes U+FFFD) and read back as a listing reads it (a
    // leading U+FEFF taken for a byte order mark), in composed form, so
    // that "\uFEFFcat.json", "./cat.json" and "cat.json" are one file.
    static QString fileKey(const QString& path);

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
