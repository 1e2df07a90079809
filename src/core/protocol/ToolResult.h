#pragma once

#include "core/protocol/JSONValue.h"
#include "core/protocol/PixelGeometry.h"
#include "core/protocol/ScreenMeta.h"
#include "core/protocol/ToolOutcome.h"

#include <QString>

#include <optional>

namespace nemi {

// This device's answer to one tool call.
struct ToolResult {
    // Unicode scalars of output that go on the wire; the record keeps all.
    static constexpr qsizetype maxOutputLength = 8000;
    // Characters of base64 image text (700 KiB); the screen capture keeps
    // within it, the record does not check.
    static constexpr qsizetype maxImageLength = 700 * 1024;

    QString id;
    bool ok = false;
    QString output; // text for the model
    std::optional<ToolOutcome> code;
    std::optional<QString> image; // a screenshot as base64 JPEG
    std::optional<ScreenMeta> screen;
    std::optional<QString> frontmost;
    std::optional<PixelPoint> cursor;
    std::optional<bool> settled;
    std::optional<bool> changed;

    // A result whose ok follows its code, as the device tool host makes them.
    static ToolResult withOutcome(QString id, ToolOutcome code, QString output);

    // The payload keys; absent fields are left out, the output is cut.
    JSONObject wire() const;
    static ToolResult fromWire(const JSONObject& payload);

    bool operator==(const ToolResult&) const = default;
};

} // namespace nemi
