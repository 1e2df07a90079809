// Nemi's own settings, action log and cats against every device tool that
// changes files, through the session's host, its policy and the real tools on
// a home folder of the test's own: each call is refused before any card and
// nothing on disk changes; reading them is not refused.

#include "agent/AgentSession.h"
#include "platform/linux/AppIdAliases.h"
#include "support/agent/AgentGround.h"
#include "support/agent/RecordingTransport.h"
#include "support/agent/TempHomeTools.h"
#include "support/platform/FakePermissionProbes.h"
#include "support/service/TestEventLoop.h"
#include "tools/LiveToolRouter.h"
#include "tools/PermissionCenter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class OwnFoldersHostTest : public ::testing::Test, protected AgentGround {
protected:
    OwnFoldersHostTest()
    {
        testApplication();
        write(u"config/Nemi/Nemi.conf"_s, "[General]\ncomputerControlEnabled=false\n");
        write(u"data/VantelPet/action-log.jsonl"_s, "{}\n");
        write(u"data/VantelPet/Cats/tabby/cat.json"_s, "{}");
        write(u"data/VantelPet/Cats/.tabby.staging-1/walk.mov"_s, "movie");
        write(u"Downloads/Nemi.conf"_s, "[General]\ncomputerControlEnabled=true\n");
        write(u"Downloads/a.txt"_s, "a");
        QDir().mkpath(files.at(u"Documents"_s));
        QFile::link(files.at(u"config/Nemi"_s), files.at(u"settings"_s));
        session.host().execute = [this](const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel,
                                     DeviceToolHost::Completion done) {
            router.router().run(invocation, std::move(cancel), std::move(done));
        };
    }

    void write(const QString& relative, const char* text)
    {
        const QString path = files.at(relative);
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
    }

    // Every item below the home folder with its bytes, to see that nothing
    // changed.
    QStringList everything() const
    {
        QStringList items;
        PosixFiles::anyBelow(files.home, [&](const QString& path) {
            QFile file(path);
            const bool read = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
            items.append(path + u' ' + (read ? QString::fromUtf8(file.readAll()) : QStringLiteral("-")));
            return false;
        });
        items.sort();
        return items;
    }

    // The one result of a call, once it came.
    std::optional<ToolResult> answer(const ToolCall& call)
    {
        transport.receive(ServerMessage{call});
        std::optional<ToolResult> found;
        spinUntil([&] {
            for (const ToolResult& result : transport.sentOf<ToolResult>()) {
                if (result.id == call.id) {
                    found = result;
                }
            }
            return found.has_value();
        });
        return found;
    }

    static JSONObject args(std::initializer_list<std::pair<const char*, JSONValue>> pairs)
    {
        JSONObject object;
        for (const auto& [key, value] : pairs) {
            object.insert_or_assign(QString::fromUtf8(key), value);
        }
        return object;
    }

    static JSONValue move(const char* from, const char* to)
    {
        return JSONValue(
            args({{"from", JSONValue(QString::fromUtf8(from))}, {"to", JSONValue(QString::fromUtf8(to))}}));
    }

    TempHomeTools files;
    FakePermissionProbes probes;
    PermissionCenter permissions{defaults, probes};
    RecordingTransport transport;
    LiveToolRouter router{
        {files.tools, files.workspace, PolicyEngine::defaultBlocklist(), nullptr, {}, AppIdAliases::canonical, {},
            [this](std::function<void()> work) { queues.executor.post(std::move(work)); }, {}}};
    AgentSession session{[this] {
        AgentSession::Parts parts = sessionParts(
            NemiAPI{}, transport, DeviceEnvironment::Desktop{defaults, permissions, files.tools, {}, {}}, files.home);
        parts.policy = PolicyEngine(PolicyEngine::defaultBlocklist(), files.home, {}, files.places());
        return parts;
    }()};
};

TEST_F(OwnFoldersHostTest, EveryChangeIsRefusedBeforeAnyCardAndNothingChanges)
{
    const auto own = [](const char* folder, const char* holds) {
        return QString::fromUtf8(folder) + u" holds Nemi's own "_s + QString::fromUtf8(holds)
            + u", which the person changes in Nemi itself, so the cat leaves that folder alone."_s;
    };
    const QString settings = own("~/config/Nemi", "settings");
    const QString cats = own("~/data/VantelPet/Cats", "cats");
    const QString actionLog = own("~/data/VantelPet", "action log");
    const auto text = [](const char* utf8) { return JSONValue(QString::fromUtf8(utf8)); };
    const struct {
        const char* tool;
        JSONObject arguments;
        QString refusal;
    } cases[] = {
        {"trash_file", args({{"path", text("~/config/Nemi/Nemi.conf")}}), settings},
        {"copy_file", args({{"from", text("~/Downloads/Nemi.conf")}, {"to", text("~/config/Nemi/Nemi.conf")}}),
            settings},
        {"copy_file", args({{"from", text("~/Downloads/Nemi.conf")}, {"to", text("~/settings/")}}), settings},
        {"copy_file", args({{"from", text("~/Downloads/Nemi.conf")}, {"to", text("~/Documents/../config/Nemi")}}),
            settings},
        {"move_file", args({{"from", text("~/data/VantelPet/action-log.jsonl")}, {"to", text("~/Documents")}}),
            actionLog},
        {"move_file", args({{"from", text("~/settings/Nemi.conf")}, {"to", text("~/Documents")}}), settings},
        {"rename_file", args({{"path", text("~/data/VantelPet/Cats/tabby")}, {"new_name", text("tabby-old")}}), cats},
        {"make_folder", args({{"path", text("~/data/VantelPet/Cats/.tabby.staging-2")}}), cats},
        {"trash_file", args({{"path", text("~/data/VantelPet/Cats/.tabby.staging-1")}}), cats},
        {"trash_file", args({{"path", text("~/data")}}), cats},
        {"move_files",
            args({{"moves",
                JSONArray{
                    move("~/Downloads/a.txt", "~/Documents/"), move("~/Downloads/Nemi.conf", "~/config/Nemi/")}}}),
            settings},
    };
    const QStringList before = everything();
    int number = 0;
    for (const auto& c : cases) {
        ToolCall call;
        call.id = u"own-"_s + QString::number(++number);
        call.tool = QString::fromUtf8(c.tool);
        call.args = c.arguments;
        call.risk = u"t0"_s;
        const std::optional<ToolResult> result = answer(call);
        ASSERT_TRUE(result) << c.tool << " #" << number;
        EXPECT_EQ(result->code, ToolOutcome::blocked) << c.tool << " #" << number;
        EXPECT_EQ(result->output, c.refusal) << c.tool << " #" << number;
        const std::vector<ActionLogEntry> rows = log.rows();
        EXPECT_TRUE(std::ranges::any_of(
            rows, [&](const ActionLogEntry& row) { return row.call == call.id && row.decision == u"blocked"_s; }))
            << c.tool << " #" << number;
    }
    EXPECT_TRUE(approval.cards.empty()) << "no card asked";
    EXPECT_EQ(everything(), before);

    ToolCall read;
    read.id = u"read"_s;
    read.tool = u"read_file"_s;
    read.args = args({{"path", text("~/config/Nemi/Nemi.conf")}});
    const std::optional<ToolResult> result = answer(read);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, u"[General]\ncomputerControlEnabled=false\n"_s) << "reading stays as it was";
}

} // namespace
} // namespace nemi::test
