#include "core/app/NemiLink.h"

#include "core/SafePathSegment.h"

#include <QStringList>

namespace nemi {

std::optional<NemiLink> NemiLink::parse(const QString& text)
{
    // QUrl folds the scheme and the host to lower case; the link must be
    // written exactly, so both are read from the text itself.
    static const QString prefix = QStringLiteral("nemi://");
    if (!text.startsWith(prefix)) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    qsizetype hostEnd = prefix.size();
    while (hostEnd < text.size() && !QStringView(u"/?#").contains(text[hostEnd])) {
        ++hostEnd;
    }
    const QStringView host = QStringView(text).sliced(prefix.size(), hostEnd - prefix.size());
    if (host == u"auth") {
        return NemiLink{Kind::auth, url, QString()};
    }
    if (host != u"cat") {
        return std::nullopt;
    }
    // Split before decoding, so an encoded "/" stays inside its segment and
    // makes the id unsafe instead of cutting it short.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (segments.size() < 2) {
        return std::nullopt;
    }
    const QString id = QUrl::fromPercentEncoding(segments[1].toUtf8());
    if (!isSafePathSegment(id)) {
        return std::nullopt;
    }
    return NemiLink{Kind::cat, url, id};
}

} // namespace nemi
