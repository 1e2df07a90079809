#include "tools/browser/LiveBrowserTools.h"

#include "tools/browser/BrowserTool.h"

namespace nemi {

LiveBrowserTools::LiveBrowserTools(Surroundings surroundings)
    : clock_(surroundings.control.clock)
    , control_(std::move(surroundings.control))
    , openURL_(std::move(surroundings.openURL))
    , videoSite_(std::move(surroundings.videoSite))
{
}

BrowserLook LiveBrowserTools::look(const BrowserButton& button, double wait, const CancelToken& cancel)
{
    return control_.look(button, wait, cancel);
}

ToolReply LiveBrowserTools::run(const QString& tool, const JSONObject& args, const CancelToken& cancel)
{
    if (tool == u"youtube_search") {
        const std::variant<QUrl, ToolReply> site = VideoSearch::siteFrom(videoSite_ ? videoSite_() : QVariant());
        if (const auto* wrong = std::get_if<ToolReply>(&site)) {
            return *wrong;
        }
        return VideoSearch(control_, fetcher_, openURL_, std::get<QUrl>(site), clock_).run(args, cancel);
    }
    return BrowserTool(control_, openURL_).run(args, cancel);
}

} // namespace nemi
