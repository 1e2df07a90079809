#pragma once

#include "core/protocol/JSONValue.h"
#include "core/tools/ToolReply.h"
#include "platform/CancelToken.h"
#include "tools/browser/BrowserControl.h"
#include "tools/browser/VideoSearch.h"

namespace nemi {

// The browser tool: turns a call's "action" (and its "url", "label", "text"
// or "key") into one operation of the browser control. A control found is
// pressed at once: a caller that shows the cat walking to it looks and
// presses through BrowserControl itself.
class BrowserTool {
public:
    BrowserTool(BrowserControl& browser, VideoSearch::OpenLink openURL);

    ToolReply run(const JSONObject& args, const CancelToken& cancel);

private:
    ToolReply lookAndPress(const BrowserControl::Button& button, double wait, const CancelToken& cancel);

    BrowserControl& browser_;
    VideoSearch::OpenLink openURL_;
};

} // namespace nemi
