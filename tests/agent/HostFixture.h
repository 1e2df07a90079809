#pragma once

#include "agent/DeviceToolHost.h"
#include "support/agent/AgentGround.h"
#include "support/agent/RecordingTransport.h"
#include "support/service/TestEventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi::test {

// A computer of the test's own, as the host asks about it.
struct FakeComputer {
    QString deviceID = QStringLiteral("device-1");
    bool computerEnabled = false;
    DevicePermissions permissions;
    std::optional<QString> frontmost;
    std::vector<DisplayInfo> screens{DisplayInfo{1, 1920, 1080, 1, 0, 0, true}};
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QString home = QStringLiteral("/home/ada");

    DeviceEnvironment environment()
    {
        return DeviceEnvironment{
            .deviceID = deviceID,
            .computerEnabled = [this] { return computerEnabled; },
            .permissions = [this] { return permissions; },
            .frontmostBundle = [this] { return frontmost; },
            .resolvePath =
                [this](const QString& path) {
                    return path.startsWith(u'~') ? std::optional(home + path.mid(1)) : std::optional(path);
                },
            .screens = [this] { return screens; },
            .now = [this] { return now; },
            .requestPermission = [](Permission, PermissionState) {},
            .allowComputer = [this] { computerEnabled = true; },
        };
    }
};

// The host over a recording link, a scripted router, manual timers, real
// executor queues and an action log in memory.
class HostFixture : public ::testing::Test, protected AgentGround {
protected:
    HostFixture()
    {
        testApplication();
        host.execute = tool.execute();
    }

    static ToolCall call(const QString& id, const QString& tool = QStringLiteral("list_dir"), JSONObject args = {})
    {
        ToolCall made;
        made.id = id;
        made.tool = tool;
        made.args = std::move(args);
        made.risk = QStringLiteral("t0");
        return made;
    }

    // Waits until the link took this many results.
    bool waitForResults(std::size_t count) { return spinUntil([&] { return results().size() >= count; }); }
    std::vector<ToolResult> results() const { return transport.sentOf<ToolResult>(); }

    // The rows of one call, newest first.
    std::vector<ActionLogEntry> rowsOf(const QString& call) const
    {
        std::vector<ActionLogEntry> rows = log.rows();
        std::erase_if(rows, [&](const ActionLogEntry& row) { return row.call != call; });
        return rows;
    }

    ToolReply okReply(const QString& text = QStringLiteral("done"))
    {
        ToolReply reply = ToolReply::ok(text);
        reply.image = QStringLiteral("JPEG");
        return reply;
    }

    FakeComputer computer;
    RecordingTransport transport;
    DeviceToolHost host{DeviceToolHost::Parts{
        .send = [this](const ClientMessage& message) { return transport.send(message); },
        .environment = computer.environment(),
        .approval = approval,
        .policy = PolicyEngine(PolicyEngine::defaultBlocklist(), computer.home),
        .log = log,
        .redactor = ArgsRedactor(QStringLiteral("salt")),
        .home = computer.home,
        .queue = queues.executor,
        .releaseQueue = queues.release,
        .timers = timers,
    }};
};

} // namespace nemi::test
