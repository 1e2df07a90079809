// Feeds arbitrary bytes to the reader of a made cat's list of files (".files"),
// which tells at each start whether the cat's folder is complete, and
// arbitrary paths to the rule that keeps a downloaded cat's files inside its
// folder. A list read holds no empty path; the list written of the files a
// download accepts reads back as their paths as the file system spells them
// (UTF-8, where a lone surrogate becomes U+FFFD); and a path called safe,
// joined to a folder, stays in it however its "." and empty parts resolve.
// Paths come from the lines of the input read as UTF-8, and from the whole
// input read as UTF-16, which lets NUL and lone surrogates through as the
// service's JSON can.
#include "FuzzInput.h"
#include "core/cats/PackManifest.h"

#include <QDir>
#include <QStringDecoder>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// UTF-8 and back, an initial U+FEFF kept as a character (QString::fromUtf8
// would drop it as a byte order mark).
QString asFileSystemSpellsIt(const QString& path)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(path.toUtf8());
}

bool staysInsideFolder(const QString& path)
{
    const QString folder = QStringLiteral("/cats/miso");
    const QString resolved = QDir::cleanPath(folder + QLatin1Char('/') + path);
    return resolved == folder || resolved.startsWith(folder + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QStringList paths;
    if (const auto listed = PackManifest::read(bytes)) {
        for (const QString& path : *listed) {
            check(!path.isEmpty());
        }
        paths = *listed;
    }
    QString wide(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(wide.data(), data, static_cast<std::size_t>(wide.size()) * sizeof(char16_t));
    paths.push_back(wide);

    std::vector<RemoteCat::File> files;
    for (const QString& path : paths) {
        check(!PackManifest::isSafePath(path) || (staysInsideFolder(path) && !PackManifest::fileKey(path).isEmpty()));
        files.push_back(RemoteCat::File{path, QUrl()});
    }

    const PackManifest::Sorted sorted = PackManifest::sort(files);
    check(sorted.accepted.size() + static_cast<std::size_t>(sorted.unsafe.size()) == files.size());
    const std::vector<RemoteCat::File>& accepted = sorted.accepted;
    QStringList acceptedPaths;
    for (const RemoteCat::File& file : accepted) {
        acceptedPaths.push_back(asFileSystemSpellsIt(file.path));
    }
    const auto reread = PackManifest::read(PackManifest::write(accepted));
    check(reread.has_value() && *reread == acceptedPaths);
    return 0;
}
