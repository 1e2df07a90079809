#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/protocol/ToolOutcome.h"
#include "core/tools/Permission.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace nemi {

// What must hold before a tool that looks at the screen or drives the input
// runs: the user switched computer control on, and the desktop grants the
// permissions the tool needs. The host passes the switch and the permission
// states in; nothing here reads the system. Pure, callable from any thread.
namespace ComputerGate {

// The permission centre's two permissions; their display names are what
// the sentences say.
using Permission = nemi::Permission;

// Why a call may not go on now: "computer_off" or "needs_permission", with
// the sentence for the user and the model.
struct Refusal {
    ToolOutcome code = ToolOutcome::computerOff;
    QString message;

    bool operator==(const Refusal&) const = default;
};

inline constexpr std::array<std::u16string_view, 12> toolNames = {u"computer", u"paste_text", u"browser",
    u"youtube_search", u"youtube_play", u"screenshot", u"click", u"double_click", u"move", u"scroll",
    u"type_text", u"key"};

// The computer tools, compared exactly.
const QSet<QString>& tools();
bool isComputerTool(QStringView tool);

// The permissions a tool needs, in the order they are checked; none for a
// tool that is not a computer tool.
std::span<const Permission> required(QStringView tool);

// Nothing when the call may go on (a tool that is not a computer tool always
// may); else the first thing missing: the switch, then each permission.
std::optional<Refusal> check(QStringView tool, bool enabled, const DevicePermissions& permissions);

// Computer control is on and both permissions are granted.
bool isReady(bool enabled, const DevicePermissions& permissions);

} // namespace ComputerGate
} // namespace nemi
