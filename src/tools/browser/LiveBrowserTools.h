#pragma once

#include "tools/BrowserTools.h"
#include "tools/browser/BrowserControl.h"
#include "tools/browser/PageFetcher.h"
#include "tools/browser/VideoSearch.h"

#include <QVariant>

#include <functional>

namespace nemi {

// The browser tool and the video search over one browser control and one
// page fetcher, as the tool router reaches them.
class LiveBrowserTools final : public BrowserTools {
public:
    struct Surroundings {
        BrowserControl::Surroundings control;
        // Opens a link in the user's browser, as the open_url tool does.
        VideoSearch::OpenLink openURL;
        // The video site's address as the settings hold it (invalid when
        // unset), read on the executor at each search.
        std::function<QVariant()> videoSite;
    };

    explicit LiveBrowserTools(Surroundings surroundings);

    BrowserLook look(const BrowserButton& button, double wait, const CancelToken& cancel) override;
    ToolReply run(const QString& tool, const JSONObject& args, const CancelToken& cancel) override;

private:
    std::shared_ptr<ComputerClock> clock_;
    BrowserControl control_;
    PageFetcher fetcher_;
    VideoSearch::OpenLink openURL_;
    std::function<QVariant()> videoSite_;
};

} // namespace nemi
