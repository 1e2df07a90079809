#include "tools/browser/VideoSearch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace nemi {

namespace {

QString quoted(const QString& name)
{
    return u'\u201C' + name + u'\u201D';
}

std::optional<YouTubeSearch::Video> videoIn(const std::optional<QByteArray>& body)
{
    if (!body) {
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*body);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return YouTubeSearch::firstVideo(text);
}

} // namespace

const QUrl VideoSearch::defaultSite(QStringLiteral("https://www.youtube.com"));
const QString VideoSearch::siteKey = QStringLiteral("VideoSiteURL");

std::variant<QUrl, ToolReply> VideoSearch::siteFrom(const QVariant& setting)
{
    const QString given = setting.toString().trimmed();
    if (given.isEmpty()) {
        return defaultSite;
    }
    const QUrl site(given, QUrl::StrictMode);
    const QString scheme = site.scheme().toLower();
    if (!site.isValid() || (scheme != u"http" && scheme != u"https") || site.host().isEmpty() || site.hasQuery()
        || site.hasFragment() || !site.userInfo().isEmpty()) {
        return ToolReply::failed(QStringLiteral("The video site's address in Nemi's settings, ") + given
            + QStringLiteral(", is not an http or https address."));
    }
    return site;
}

VideoSearch::VideoSearch(BrowserControl& browser, PageFetcher& fetcher, OpenLink openURL, QUrl site,
    std::shared_ptr<ComputerClock> clock)
    : browser_(browser)
    , fetcher_(fetcher)
    , openURL_(std::move(openURL))
    , site_(std::move(site))
    , clock_(std::move(clock))
{
}

ToolReply VideoSearch::run(const JSONObject& args, const CancelToken& cancel)
{
    const JSONValue* query = find(args, QStringLiteral("query"));
    return playYouTube((query ? query->stringValue() : std::nullopt).value_or(QString()), cancel);
}

QUrl VideoSearch::address(const QByteArray& pathAndQuery) const
{
    return QUrl::fromEncoded(site_.toEncoded(QUrl::StripTrailingSlash) + pathAndQuery, QUrl::StrictMode);
}

QUrl VideoSearch::resultsPage(const QString& query) const
{
    // Everything a query value may not hold as it is, and "&", "=", "+" and
    // "#" too, so the query reaches the site as it was written.
    const QByteArray encoded = QUrl::toPercentEncoding(query, QByteArrayLiteral("!$'()*,/:;?@"));
    return address(QByteArrayLiteral("/results?search_query=") + encoded + QByteArrayLiteral("&sp=EgIQAQ%3D%3D"));
}

QUrl VideoSearch::watchPage(const QString& videoID) const
{
    return address(QByteArrayLiteral("/watch?v=") + videoID.toLatin1() + QByteArrayLiteral("&autoplay=1"));
}

QUrl VideoSearch::searchEndpoint() const
{
    return address(QByteArrayLiteral("/youtubei/v1/search?prettyPrint=false"));
}

QByteArray VideoSearch::searchBody(const QString& query)
{
    const QJsonObject client{{QStringLiteral("clientName"), QStringLiteral("WEB")},
        {QStringLiteral("clientVersion"), QStringLiteral("2.20250901.00.00")}, {QStringLiteral("hl"), QStringLiteral("en")},
        {QStringLiteral("gl"), QStringLiteral("US")}};
    const QJsonObject body{{QStringLiteral("context"), QJsonObject{{QStringLiteral("client"), client}}},
        {QStringLiteral("query"), query}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<YouTubeSearch::Video> VideoSearch::fetchInnertubeVideo(const QString& trimmed, const CancelToken& cancel)
{
    return videoIn(fetcher_.postJSON(searchEndpoint(), searchBody(trimmed), cancel));
}

std::optional<YouTubeSearch::Video> VideoSearch::resolveYouTubeVideo(const QString& trimmed, const CancelToken& cancel)
{
    const QUrl page = resultsPage(trimmed);
    if (page.isValid()) {
        if (std::optional<YouTubeSearch::Video> video = videoIn(fetcher_.get(page, cancel))) {
            return video;
        }
    }
    if (cancel.isCancelled()) {
        return std::nullopt;
    }
    return fetchInnertubeVideo(trimmed, cancel);
}

ToolReply VideoSearch::playYouTube(const QString& query, const CancelToken& cancel)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("query is required"));
    }
    const std::optional<YouTubeSearch::Video> video = resolveYouTubeVideo(trimmed, cancel);
    if (cancel.isCancelled()) {
        return ToolReply::cancelled();
    }
    if (video) {
        ToolReply opened = openURL_(watchPage(video->id).toString(QUrl::FullyEncoded));
        if (opened.code != ToolOutcome::ok) {
            return opened;
        }
        return playbackResult(video->title, trimmed, cancel);
    }
    ToolReply opened = openURL_(resultsPage(trimmed).toString(QUrl::FullyEncoded));
    if (opened.code != ToolOutcome::ok) {
        return opened;
    }
    if (!browser_.clickFirstVideo(cancel)) {
        if (cancel.isCancelled()) {
            return ToolReply::cancelled();
        }
        return ToolReply::failed(
            QStringLiteral("Opened YouTube search for ") + quoted(trimmed) + QStringLiteral(" but couldn't open a video."));
    }
    if (clock_->wait(cancel, afterLinkPress)) {
        return ToolReply::cancelled();
    }
    return playbackResult(std::nullopt, trimmed, cancel);
}

ToolReply VideoSearch::playbackResult(const std::optional<QString>& title, const QString& query, const CancelToken& cancel)
{
    const QString name = quoted(title.value_or(query));
    const BrowserControl::Playback playback = browser_.startPlayback(cancel);
    if (cancel.isCancelled()) {
        return ToolReply::cancelled();
    }
    switch (playback) {
    case BrowserControl::Playback::alreadyPlaying:
    case BrowserControl::Playback::started:
        return ToolReply::ok(QStringLiteral("Playing ") + name + QStringLiteral(" on YouTube."));
    case BrowserControl::Playback::noAccessibility:
        return ToolReply::refused(ToolOutcome::needsPermission,
            QStringLiteral("Opened ") + name + QStringLiteral(" on YouTube. Allow Accessibility so I can press play."));
    case BrowserControl::Playback::notStarted:
        break;
    }
    return ToolReply::failed(QStringLiteral("Opened ") + name + QStringLiteral(" on YouTube but couldn't press play."));
}

} // namespace nemi
