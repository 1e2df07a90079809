#include "core/cats/PackManifest.h"

#include <QStringDecoder>

#include <algorithm>
#include <set>

namespace nemi {

const QString PackManifest::fileName = QStringLiteral(".files");

namespace {

const QString kStagingSuffix = QStringLiteral(".partial");

// The parts of a path as the folder's listing spells them back, empty and
// "." parts dropped.
QStringList listedParts(const QString& path)
{
    QStringList kept;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".")) {
            // fromUtf8, as a listing decodes names, drops a leading U+FEFF.
            kept.push_back(QString::fromUtf8(part.toUtf8()).normalized(QString::NormalizationForm_C));
        }
    }
    return kept;
}

} // namespace

bool PackManifest::isSafePath(const QString& path)
{
    // A line feed would split the path in two in the list of files.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0'))
        || path.contains(QLatin1Char('\n'))) {
        return false;
    }
    // A part read back as nothing (a lone U+FEFF) names no file the cat
    // could find again.
    const QStringList parts = listedParts(path);
    return !parts.isEmpty() && std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String("..");
    });
}

QString PackManifest::fileKey(const QString& path)
{
    return listedParts(path).join(QLatin1Char('/'));
}

PackManifest::Sorted PackManifest::sort(const std::vector<RemoteCat::File>& files)
{
    Sorted sorted;
    std::set<QString> keys;
    for (const RemoteCat::File& file : files) {
        if (!isSafePath(file.path)) {
            sorted.unsafe.push_back(file.path);
            continue;
        }
        if (!keys.insert(fileKey(file.path)).second && !sorted.sameFile) {
            sorted.sameFile = file.path;
        }
        sorted.accepted.push_back(file);
    }
    return sorted;
}

QByteArray PackManifest::write(const std::vector<RemoteCat::File>& files)
{
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const RemoteCat::File& file : files) {
        paths.push_back(file.path);
    }
    return paths.join(QLatin1Char('\n')).toUtf8();
}

std::optional<QStringList> PackManifest::read(const QByteArray& bytes)
{
    // The list is written without a byte order mark: a U+FEFF at its start
    // belongs to the first path.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString PackManifest::stagingName(const QString& id, const QString& attempt)
{
    return QLatin1Char('.') + id + QLatin1Char('.') + attempt + kStagingSuffix;
}

bool PackManifest::isStagingName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(kStagingSuffix);
}

} // namespace nemi
