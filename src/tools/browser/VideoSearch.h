#pragma once

#include "core/protocol/JSONValue.h"
#include "core/tools/ToolReply.h"
#include "core/tools/browser/YouTubeSearch.h"
#include "platform/CancelToken.h"
#include "tools/browser/BrowserControl.h"
#include "tools/browser/PageFetcher.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

namespace nemi {

// The youtube_search tool: finds a video on the public video site, opens its
// watch page in the browser and makes it play; without a video it opens the
// site's results page and presses the first video there. The site's results
// page is asked first and its search endpoint only when the page names no
// video. Blocks the executor queue while it fetches and waits.
class VideoSearch {
public:
    // Opens a link in the user's browser, answering as the open_url tool.
    using OpenLink = std::function<ToolReply(const std::optional<QString>& link)>;

    // Where the site is: every address starts with it.
    static const QUrl defaultSite;
    // The settings' name for the site's address, read afresh at each call.
    static const QString siteKey;
    // After a results page's video link was pressed, before the player is read.
    static constexpr double afterLinkPress = 1.2;

    VideoSearch(BrowserControl& browser, PageFetcher& fetcher, OpenLink openURL, QUrl site = defaultSite,
        std::shared_ptr<ComputerClock> clock = std::make_shared<SystemClock>());

    // The call's arguments: "query".
    ToolReply run(const JSONObject& args, const CancelToken& cancel);

    ToolReply playYouTube(const QString& query, const CancelToken& cancel);
    std::optional<YouTubeSearch::Video> resolveYouTubeVideo(const QString& trimmed, const CancelToken& cancel);
    std::optional<YouTubeSearch::Video> fetchInnertubeVideo(const QString& trimmed, const CancelToken& cancel);
    ToolReply playbackResult(const std::optional<QString>& title, const QString& query, const CancelToken& cancel);

    // The site a setting names: the default when it names none; a reply
    // that says what is wrong when it is not an http or https address that
    // paths can follow.
    static std::variant<QUrl, ToolReply> siteFrom(const QVariant& setting);

    QUrl resultsPage(const QString& query) const;
    QUrl watchPage(const QString& videoID) const;
    QUrl searchEndpoint() const;
    static QByteArray searchBody(const QString& query);

private:
    QUrl address(const QByteArray& pathAndQuery) const;

    BrowserControl& browser_;
    PageFetcher& fetcher_;
    OpenLink openURL_;
    QUrl site_;
    std::shared_ptr<ComputerClock> clock_;
};

} // namespace nemi
