#include "core/cats/PackManifest.h"

#include <QStringDecoder>

#include <algorithm>

namespace nemi {

const QString PackManifest::fileName = QStringLiteral(".files");

namespace {

const QString kStagingSuffix = QStringLiteral(".partial");

} // namespace

bool PackManifest::isSafePath(const QString& path)
{
    // A line feed would split the path in two in the list of files.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0'))
        || path.contains(QLatin1Char('\n'))) {
        return false;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) { return part == QLatin1String(".."); });
}

std::vector<RemoteCat::File> PackManifest::accepted(const std::vector<RemoteCat::File>& files)
{
    std::vector<RemoteCat::File> kept;
    std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
        [](const RemoteCat::File& file) { return isSafePath(file.path); });
    return kept;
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
