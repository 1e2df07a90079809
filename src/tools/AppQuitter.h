#pragma once

#include "core/text/Wording.h"
#include "core/tools/ToolReply.h"

#include <QString>

#include <optional>
#include <variant>

namespace nemi {

// Which app a "close_app" call would really close. The tool host asks before
// it shows the call's card, so that the card names that app and not whatever
// the service wrote.
namespace AppQuitter {

struct App {
    QString name;
    std::optional<QString> bundleID;

    bool operator==(const App&) const = default;
};

// Ready to close that app, or the answer that refuses the call.
using Plan = std::variant<App, ToolReply>;

// The plan of a computer that has no way to close apps.
inline Plan cannotClose()
{
    return ToolReply::refused(ToolOutcome::unsupported, Wording::forLinux(u"This Mac cannot close apps."));
}

} // namespace AppQuitter
} // namespace nemi
