// What the service sends must never freeze the program: a frame over the
// size the agent socket reads is refused while the link carries on, and a
// flood of tool calls is answered while the GUI thread keeps its time.

#include "app/LiveApp.h"
#include "core/protocol/ProtocolCodec.h"
#include "service/AgentClient.h"

#include "support/program/GuiTimerWatch.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace nemi {
namespace {

class AgentLinkProgramTest : public test::ProgramTest {
protected:
    // A call to list the empty folder "~/Empty".
    static QString listCall(const QString& id)
    {
        return QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"list_dir",)"
                              R"("args":{"path":"~/Empty"},"risk":"t0"})")
            .arg(id);
    }

    // The ids of the "tool.result" frames the service has had, in order;
    // each frame is read once, so that asking often costs the GUI thread
    // next to nothing.
    const std::vector<QString>& answered()
    {
        const std::vector<QString>& received = agent->latest().received;
        for (; read_ < received.size(); ++read_) {
            if (received[read_].contains(u"\"tool.result\"")) {
                const QJsonObject result = QJsonDocument::fromJson(received[read_].toUtf8()).object();
                answered_.push_back(result.value(u"id").toString());
                codes_[answered_.back()] = result.value(u"code").toString();
            }
        }
        return answered_;
    }

    // The outcome of the call answered under that id.
    QString codeOf(const QString& id)
    {
        answered();
        return codes_[id];
    }

private:
    std::size_t read_ = 0;
    std::vector<QString> answered_;
    std::map<QString, QString> codes_;
};

// A call of 9 MB, half a million argument values, is over the limit: it is
// refused unread with a line in the log and never answered. One of 7.9 MB is
// read off the GUI thread and answered at once without its arguments being
// read; the link stays open and answers the call after both, in order.
TEST_F(AgentLinkProgramTest, AFrameOverTheLimitIsRefusedAndOneUnderItAnsweredWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Empty")));
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-big"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    // A call of 18 bytes an argument.
    const auto readCall = [](const QString& id, int arguments) {
        QString args;
        for (int key = 0; key < arguments; ++key) {
            args += QStringLiteral(R"("arg-%1":"xy",)").arg(key, 6, 10, QChar(u'0'));
        }
        return QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"read_file","args":{%2"x":0},"risk":"t0"})")
            .arg(id, args);
    };
    const QString over = readCall(QStringLiteral("call-over"), 500000);
    const QString under = readCall(QStringLiteral("call-under"), 440000);
    ASSERT_GT(over.toUtf8().size(), ProtocolCodec::maxFrameBytes);
    ASSERT_LT(under.toUtf8().size(), ProtocolCodec::maxFrameBytes);
    agent->sendText(over);
    agent->sendText(under);
    agent->sendText(listCall(QStringLiteral("call-after")));
    const test::GuiTimerWatch watch;
    ASSERT_TRUE(processEventsUntil([&] { return answered().size() >= 2; }, 60000)) << answered().size() << " answered";

    EXPECT_EQ(answered(), (std::vector<QString>{QStringLiteral("call-under"), QStringLiteral("call-after")}));
    EXPECT_EQ(codeOf(QStringLiteral("call-under")), QStringLiteral("invalid_args"));
    EXPECT_EQ(codeOf(QStringLiteral("call-after")), QStringLiteral("ok"));
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
    const std::vector<QString> lines = logRedaction.lines("nemi.service");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const QString& line) { return line.startsWith(u"Nemi refused a frame of "); }),
        1);
    EXPECT_TRUE(app.agentClient().isConnected());
    EXPECT_EQ(agent->connections().size(), 1u) << "the link was kept";
}

// 5000 calls at once: each answered exactly once, in the order they came,
// and a timer on the GUI thread is never kept waiting long meanwhile.
TEST_F(AgentLinkProgramTest, FiveThousandCallsAtOnceAreEachAnsweredOnceInOrderWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Empty")));
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-flood"));
    ASSERT_TRUE(launched);

    constexpr int calls = 5000;
    std::vector<QString> sent;
    for (int call = 0; call < calls; ++call) {
        sent.push_back(QStringLiteral("call-%1").arg(call));
        agent->sendText(listCall(sent.back()));
    }
    const test::GuiTimerWatch watch;
    ASSERT_TRUE(processEventsUntil([&] { return answered().size() >= std::size_t(calls); }, 120000))
        << answered().size() << " answered";
    // Any answer sent twice would come within this wait.
    processEventsUntil([] { return false; }, 300);

    EXPECT_EQ(answered(), sent);
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
}

} // namespace
} // namespace nemi
