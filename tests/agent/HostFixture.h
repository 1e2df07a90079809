#pragma once

#include "agent/DeviceToolHost.h"
#include "support/agent/AgentGround.h"
#include "support/agent/RecordingTransport.h"
#include "support/service/TestEventLoop.h"

#include <QDir>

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
    // The permissions the host asked the user for, with their state then.
    std::vector<std::pair<Permission, PermissionState>> requested;

    DeviceEnvironment environment()
    {
        return DeviceEnvironment{
            .deviceID = deviceID,
            .computerEnabled = [this] { return computerEnabled; },
            .permissions = [this] { return permissions; },
            .frontmostBundle = [this] { return frontmost; },
            .resolvePath =
                [this](const QString& path) -> std::optional<QString> {
                    const QString full = QDir::cleanPath(path.startsWith(u'~') ? home + path.mid(1) : path);
                    return full == home || full.startsWith(home + u'/') ? std::optional(full) : std::nullopt;
                },
            .screens = [this] { return screens; },
            .now = [this] { return now; },
            .requestPermission =
                [this](Permission permission, PermissionState state) { requested.emplace_back(permission, state); },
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

    // The parts of a host over this computer, link and cards.
    DeviceToolHost::Parts partsOn(FakeComputer& desk, RecordingTransport& link, ApprovalPresenting& cards)
    {
        return DeviceToolHost::Parts{
            .send = [&link](const ClientMessage& message) { return link.send(message); },
            .environment = desk.environment(),
            .approval = cards,
            .policy = PolicyEngine(PolicyEngine::defaultBlocklist(), desk.home),
            .log = log,
            .redactor = ArgsRedactor(QStringLiteral("salt")),
            .home = desk.home,
            .queue = queues.executor,
            .releaseQueue = queues.release,
            .timers = timers,
        };
    }

    // Lets the host see a screenshot of that size, as a reply carrying one does.
    static void showScreen(DeviceToolHost& on, std::int64_t width, std::int64_t height)
    {
        auto shot = std::make_shared<DeviceToolHost::Pending>();
        shot->call = call(QStringLiteral("shot-") + QString::number(width), QStringLiteral("computer"));
        shot->token = std::make_shared<CancelToken>();
        ToolReply reply = ToolReply::ok(QStringLiteral("shot"));
        reply.screen = ScreenMeta{.display = 1, .width = width, .height = height};
        on.finish(*shot, reply);
    }

    // The "tool.progress" frames the link took.
    std::vector<ToolProgress> progress() const { return transport.sentOf<ToolProgress>(); }

    static ToolCall call(const QString& id, const QString& tool = QStringLiteral("list_dir"),
        JSONObject args = {{QStringLiteral("path"), JSONValue(QStringLiteral("~/Documents"))}})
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
    DeviceToolHost host{partsOn(computer, transport, approval)};
};

} // namespace nemi::test
