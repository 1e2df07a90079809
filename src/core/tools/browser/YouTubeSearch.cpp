#include "core/tools/browser/YouTubeSearch.h"

#include <QRegularExpression>

namespace nemi::YouTubeSearch {

namespace {

// The text from `from` on, at most `scalars` Unicode scalars of it.
QStringView scalarsFrom(QStringView text, qsizetype from, qsizetype scalars)
{
    qsizetype end = from;
    for (qsizetype taken = 0; end < text.size() && taken < scalars; ++taken) {
        end += QChar::isHighSurrogate(text[end].unicode()) && end + 1 < text.size() ? 2 : 1;
    }
    return text.mid(from, end - from);
}

} // namespace

const QString videoPattern
    = QStringLiteral(R"re("videoRenderer"\s*:\s*\{\s*"videoId"\s*:\s*"([A-Za-z0-9_-]{11})")re");
const QString titlePattern
    = QStringLiteral(R"re("title"\s*:\s*\{\s*"runs"\s*:\s*\[\s*\{\s*"text"\s*:\s*"((?:\\.|[^"\\])*)")re");

std::optional<Video> firstVideo(QStringView page)
{
    static const QRegularExpression video(videoPattern);
    const QRegularExpressionMatch match = video.match(page);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QStringView window = scalarsFrom(page, match.capturedEnd(1), titleWindow);
    return Video{match.captured(1), firstTitle(window).value_or(QStringLiteral("YouTube"))};
}

std::optional<QString> firstTitle(QStringView fragment)
{
    static const QRegularExpression title(titlePattern);
    const QRegularExpressionMatch match = title.match(fragment);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString text = match.captured(1);
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    text.replace(QStringLiteral("\\u0026"), QStringLiteral("&"));
    text.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    text = text.trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace nemi::YouTubeSearch
