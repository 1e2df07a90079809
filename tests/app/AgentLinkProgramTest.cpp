// What the service sends must never freeze the program or fill its memory: a
// message over the size the agent socket reads is refused before it is held,
// the link opening again later each time the service repeats it, and a flood
// of tool calls is answered while the GUI thread keeps its time.

#include "app/LiveApp.h"
#include "core/protocol/ProtocolCodec.h"
#include "service/AgentClient.h"

#include "support/program/GuiTimerWatch.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"
#include "support/service/ServiceTap.h"

#include <QDir>
#include <QElapsedTimer>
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

    // The ids of the "tool.result" frames the service has had, in order,
    // over every link; each frame is read once, so that asking often costs
    // the GUI thread next to nothing.
    const std::vector<QString>& answered()
    {
        const auto& connections = agent->connections();
        for (; link_ < connections.size(); ++link_, read_ = 0) {
            const std::vector<QString>& received = connections[link_]->received;
            for (; read_ < received.size(); ++read_) {
                if (received[read_].contains(u"\"tool.result\"")) {
                    const QJsonObject result = QJsonDocument::fromJson(received[read_].toUtf8()).object();
                    answered_.push_back(result.value(u"id").toString());
                    codes_[answered_.back()] = result.value(u"code").toString();
                }
            }
            if (link_ + 1 == connections.size()) {
                break;
            }
        }
        return answered_;
    }

    // The ids of the "tool.result" frames that one link carried, in order.
    std::vector<QString> answeredOn(std::size_t link) const
    {
        std::vector<QString> ids;
        for (const QString& frame : agent->connections().at(link)->received) {
            if (frame.contains(u"\"tool.result\"")) {
                ids.push_back(QJsonDocument::fromJson(frame.toUtf8()).object().value(u"id").toString());
            }
        }
        return ids;
    }

    // The outcome of the call answered under that id.
    QString codeOf(const QString& id)
    {
        answered();
        return codes_[id];
    }

private:
    std::size_t link_ = 0;
    std::size_t read_ = 0;
    std::vector<QString> answered_;
    std::map<QString, QString> codes_;
};

// A call of 7.9 MB is read off the GUI thread and answered at once without
// its arguments being read, and the call after it in its turn. One of 9 MB,
// half a million argument values, is over the limit: it is refused unread
// with a line in the log and never answered; the link closes and opens again
// a second later, and the call on the new link is answered.
TEST_F(AgentLinkProgramTest, ACallUnderTheLimitIsAnsweredWhileTheGuiKeepsTimeAndOneOverItClosesTheLinkUnread)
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
    const QString under = readCall(QStringLiteral("call-under"), 440000);
    const QString over = readCall(QStringLiteral("call-over"), 500000);
    ASSERT_LT(under.toUtf8().size(), ProtocolCodec::maxMessageBytes);
    ASSERT_GT(over.toUtf8().size(), ProtocolCodec::maxMessageBytes);
    agent->sendText(under);
    agent->sendText(listCall(QStringLiteral("call-after")));
    const test::GuiTimerWatch watch;
    ASSERT_TRUE(processEventsUntil([&] { return answered().size() >= 2; }, test::bounds::floodAnswered))
        << answered().size() << " answered";
    EXPECT_EQ(answered(), (std::vector<QString>{QStringLiteral("call-under"), QStringLiteral("call-after")}));
    EXPECT_EQ(codeOf(QStringLiteral("call-under")), QStringLiteral("invalid_args"));
    EXPECT_EQ(codeOf(QStringLiteral("call-after")), QStringLiteral("ok"));
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);

    // Timed from here: the stand-in's own writing of 9 MB, in this process,
    // is no work of the program's.
    agent->sendText(over);
    const test::GuiTimerWatch refusing;
    ASSERT_TRUE(processEventsUntil([&] { return !app.agentClient().isConnected(); }, test::bounds::linkClosed));
    QElapsedTimer closed;
    closed.start();
    ASSERT_TRUE(processEventsUntil(
        [&] { return agent->connections().size() == 2 && app.agentClient().isConnected(); }, test::bounds::linkUp));
    EXPECT_GE(closed.elapsed(), 900) << "opened again after its second";
    agent->sendText(listCall(QStringLiteral("call-new")));
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::ranges::count(answered(), QStringLiteral("call-new")) > 0; }, test::bounds::callAnswered));
    // The new call is answered on the new link. A result the old link took
    // but never confirmed (call-after's, when the refusal closed the link
    // before its ping's pong was read) is sent once more on the new link,
    // as the program promises; nothing else is answered twice and nothing
    // never.
    const std::vector<QString> onNewLink = answeredOn(1);
    EXPECT_EQ(std::ranges::count(onNewLink, QStringLiteral("call-new")), 1);
    for (const QString& id : onNewLink) {
        EXPECT_TRUE(id == QStringLiteral("call-new") || id == QStringLiteral("call-after")) << id.toStdString();
    }
    EXPECT_EQ(std::ranges::count(answered(), QStringLiteral("call-under")), 1);
    EXPECT_EQ(codeOf(QStringLiteral("call-new")), QStringLiteral("ok"));
    const std::vector<QString> lines = logRedaction.lines("nemi.service");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const QString& line) {
                      return line.startsWith(u"Nemi refused a message over 8388608 bytes from the service");
                  }),
        1);
    EXPECT_LE(refusing.worstLateness(), test::bounds::guiMostLate);
}

// A service that breaks the rules: a message over the limit as one frame
// that says it holds 2,000,000,000 bytes, and as frames of 64 KiB that never
// end. The socket refuses each before it holds more than the limit: the
// program's memory stays where it was, the GUI thread keeps its time, a line
// says so, and the link opens again, later the second time (the refusals
// come in a row), and carries calls as before.
TEST_F(AgentLinkProgramTest, AMessageOverTheLimitInOneFrameOrInFramesThatNeverEndIsRefusedBeforeItIsHeld)
{
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Empty")));
    ServiceTap tap(service->baseURL());
    useService(tap.baseURL());
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-huge"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    ASSERT_TRUE(processEventsUntil([&] { return tap.hasAgentLink(); }));

    constexpr qint64 chunk = 64 * 1024;
    const QByteArray letters(chunk, 'a');
    const struct {
        const char* name;
        ServiceTap::Bytes next;
        qint64 reopensAfterMs;
    } shapes[] = {
        {"one frame of 2,000,000,000 bytes",
            [&](qint64 written) {
                return written == 0 ? ServiceTap::frameHead(1, true, 2'000'000'000) + letters : letters;
            },
            1000},
        {"frames that never end",
            [&](qint64 written) { return ServiceTap::frameHead(written == 0 ? 1 : 0, false, chunk) + letters; }, 2000},
    };
    // What a program that held the message would have grown by, and more.
    constexpr qint64 most = 256 * 1024 * 1024;
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::size_t connections = agent->connections().size();
        const std::size_t linesBefore = logRedaction.lines("nemi.service").size();
        const long long before = test::residentBytes();
        long long peak = before;
        QElapsedTimer sampled;
        sampled.start();
        const test::GuiTimerWatch watch;
        tap.pour(shape.next, most);
        ASSERT_TRUE(processEventsUntil(
            [&] {
                if (sampled.hasExpired(100)) {
                    peak = std::max(peak, test::residentBytes());
                    sampled.restart();
                }
                return !tap.pouring();
            },
            test::bounds::floodAnswered));
        QElapsedTimer closed;
        closed.start();
        peak = std::max(peak, test::residentBytes());
        EXPECT_LT(tap.poured(), most / 4) << "the program stopped reading";
        EXPECT_LE(double(peak - before) / (1024.0 * 1024.0), test::bounds::refusedMessageMostGrowthMB);
        EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
        // Other lines of the service (a request of the program's refused)
        // may come after it.
        const std::vector<QString> lines = logRedaction.lines("nemi.service");
        EXPECT_EQ(
            std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(std::min(linesBefore, lines.size())), lines.end(),
                [](const QString& line) {
                    return line.startsWith(u"Nemi refused a message over 8388608 bytes from the service");
                }),
            1);

        ASSERT_TRUE(processEventsUntil(
            [&] { return agent->connections().size() > connections && app.agentClient().isConnected(); },
            test::bounds::linkUp));
        EXPECT_GE(closed.elapsed(), shape.reopensAfterMs - 100) << "opened again after the back-off";
        ASSERT_TRUE(processEventsUntil([&] { return tap.hasAgentLink(); }));
    }
    agent->sendText(listCall(QStringLiteral("call-after")));
    ASSERT_TRUE(processEventsUntil([&] { return !answered().empty(); }, test::bounds::callAnswered));
    EXPECT_EQ(answered(), std::vector<QString>{QStringLiteral("call-after")});
    EXPECT_EQ(codeOf(QStringLiteral("call-after")), QStringLiteral("ok"));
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
    ASSERT_TRUE(
        processEventsUntil([&] { return answered().size() >= std::size_t(calls); }, test::bounds::floodAnswered))
        << answered().size() << " answered";
    // Any answer sent twice would come within this wait.
    processEventsUntil([] { return false; }, 300);

    EXPECT_EQ(answered(), sent);
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
}

} // namespace
} // namespace nemi
