#pragma once

#include "core/protocol/JSONValue.h"
#include "core/system/GlobalSpace.h"
#include "core/tools/ToolReply.h"
#include "platform/CancelToken.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace nemi {

// A browser control to look for.
struct BrowserButton {
    enum class Kind { labelled, skipAd };
    Kind kind = Kind::labelled;
    QString text; // labelled only

    static BrowserButton labelled(QString text) { return BrowserButton{Kind::labelled, std::move(text)}; }
    static BrowserButton skipAd() { return BrowserButton{Kind::skipAd, {}}; }

    bool operator==(const BrowserButton&) const = default;
};

// A control that was found and may be pressed later (after the cat's paw
// got there).
struct BrowserTarget {
    QString label; // its labels joined by spaces
    std::optional<GlobalRect> frame;
    std::function<ToolReply()> press;
};

// The control, or the reply that says why there is none.
using BrowserLook = std::variant<BrowserTarget, ToolReply>;

// The browser and video tools as the tool router reaches them: they are
// built above the router's library, and start-up hands them in. Their calls
// block the executor queue; a cancel of the token ends a wait early.
class BrowserTools {
public:
    // The waits of a look for a labelled control and for the skip button.
    static constexpr double labelWait = 4.0;
    static constexpr double skipAdWait = 12.0;

    virtual ~BrowserTools() = default;

    // Finds a control in the browser acted on, waiting up to `wait` seconds
    // for it to show.
    virtual BrowserLook look(const BrowserButton& button, double wait, const CancelToken& cancel) = 0;
    // Any other call of the "browser" tool, or a "youtube_search".
    virtual ToolReply run(const QString& tool, const JSONObject& args, const CancelToken& cancel) = 0;
};

} // namespace nemi
