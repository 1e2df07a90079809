#pragma once

#include "core/protocol/PixelGeometry.h"
#include "core/protocol/ScreenMeta.h"
#include "core/protocol/ToolOutcome.h"

#include <QString>

#include <optional>

namespace nemi {

// What a device tool answers. Tools never throw: every path ends in one reply
// whose code says what happened and whose output tells the model the result
// or what to do instead.
struct ToolReply {
    ToolOutcome code = ToolOutcome::failed;
    QString output;
    // The rest only come with computer-use steps.
    std::optional<QString> image; // a screenshot as base64 JPEG
    std::optional<ScreenMeta> screen;
    std::optional<QString> frontmost;
    std::optional<PixelPoint> cursor;
    std::optional<bool> settled;
    std::optional<bool> changed;

    static ToolReply ok(QString output) { return ToolReply{ToolOutcome::ok, std::move(output)}; }
    static ToolReply failed(QString output) { return ToolReply{ToolOutcome::failed, std::move(output)}; }
    // Any other code: blocked, unsupported, needs_permission, invalid_args...
    static ToolReply refused(ToolOutcome code, QString output) { return ToolReply{code, std::move(output)}; }
    // The one answer of a tool that noticed its call was stopped.
    static ToolReply cancelled() { return refused(ToolOutcome::cancelled, QStringLiteral("Stopped before it finished.")); }
    // The answer of a call whose approval card nobody answered in time: the
    // person did not say no, and the task may go on.
    static ToolReply unanswered()
    {
        return refused(ToolOutcome::timeout,
            QStringLiteral("The approval card timed out before anyone answered it, so nothing was done."));
    }

    bool operator==(const ToolReply&) const = default;
};

} // namespace nemi
