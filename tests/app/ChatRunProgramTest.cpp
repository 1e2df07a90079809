// A question asked in the program's chat bar whose answer does not come to
// its end: nemi-standin's service is killed in the middle of the streamed
// answer and started again, or the person stops the answer. The bar says
// what happened and offers what can be done, and nothing is asked twice.

#include "agent/RunLinkWatch.h"
#include "app/LiveApp.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/NoticePill.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"

#include "support/program/ProgramTest.h"
#include "support/program/ServiceTask.h"
#include "support/program/TestBounds.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const QString question = QStringLiteral("Tell me about Oslo");

class ChatRunProgramTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(startStandIn(0));
    }

    // nemi-standin's service, answering in many pieces; on the given port
    // (0: a free one).
    void startStandIn(quint16 port)
    {
        QString script = QStringLiteral("when *\n");
        for (int piece = 1; piece <= 12; ++piece) {
            script += QStringLiteral("say Oslo, part %1.\n").arg(piece);
        }
        startScriptedService(script, port);
    }

    // Signed in through the model, the bar open with the keyboard in its
    // field, and the question asked as a person types it.
    ChatBarSurface& ask(LiveApp& app)
    {
        EXPECT_TRUE(signIn(app, QStringLiteral("mia@example.test"))) << "not signed in with the socket open";
        return askInTheChatBar(app, question);
    }

    // The answer's row in the bar, once it shows some of the answer.
    static ReplyText* answer(ChatBarSurface& surface)
    {
        TranscriptView* transcript = surface.transcript();
        if (!transcript || transcript->rowViews().empty()) {
            return nullptr;
        }
        ReplyText* reply = transcript->rowViews().back()->reply();
        return reply && reply->text().startsWith(u"Oslo, part 1.") ? reply : nullptr;
    }

    // Whether the stand-in running now has sent the answer's end.
    bool answered() const
    {
        return std::any_of(said.begin(), said.end(), [](const QString& line) { return line.endsWith(u" done"); });
    }

    // How often the question reached the stand-in running now.
    std::ptrdiff_t asked() const
    {
        return std::count_if(said.begin(), said.end(), [](const QString& line) {
            return line.startsWith(u"task ") && line.endsWith(QStringLiteral(": ") + question);
        });
    }
};

// Killed in the middle of the answer, the stand-in leaves the run without
// its link: the bar says Nemi cannot be reached. Started again, it knows the
// account but not the task; once the program has waited its time for the
// task's news, the run ends with "Retry", which asks the question once more.
TEST_F(ChatRunProgramTest, ARunWhoseLinkDroppedMidAnswerEndsWithRetryWhenTheServiceComesBackWithoutIt)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    ChatBarSurface& surface = ask(app);
    ASSERT_TRUE(processEventsUntil([&] { return answer(surface) != nullptr; })) << "no answer streamed in";
    ASSERT_EQ(asked(), 1);

    const quint16 port = static_cast<quint16>(scriptedService->baseURL().port());
    scriptedService.reset();
    ASSERT_TRUE(processEventsUntil([&] { return surface.notice() != nullptr; })) << "the bar said nothing";
    EXPECT_EQ(NoticePill::message(surface.notice()->notice()),
        QStringLiteral("Can't reach Nemi right now. Try again in a moment?"));
    EXPECT_TRUE(app.model().agentBusy()) << "held for the service to carry it on";
    keepInBothSchemes(app, QStringLiteral("chat-bar-link-down"));

    ASSERT_NO_FATAL_FAILURE(startStandIn(port));
    ASSERT_TRUE(processEventsUntil([&] { return app.agentClient().isConnected(); }, test::bounds::linkUp))
        << "the link never came back";
    const auto endsWithRetry = [&] {
        return !app.model().agentBusy() && surface.notice() && !surface.notice()->notice().isSignIn();
    };
    EXPECT_TRUE(app.model().agentBusy()) << "the run waits its time first";
    ASSERT_TRUE(processEventsUntil(endsWithRetry, std::chrono::milliseconds(RunLinkWatch::carryOnWithin + 10s).count()))
        << "the run never ended";
    EXPECT_EQ(surface.notice()->actionButton().text(), QStringLiteral("Retry"));
    EXPECT_FALSE(answer(surface) && answer(surface)->caretHolder()) << "no caret on the cut answer";
    keepInBothSchemes(app, QStringLiteral("chat-bar-link-given-up"));
    EXPECT_EQ(asked(), 0) << "the new stand-in was not asked by itself";

    surface.notice()->actionButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return asked() == 1; })) << "Retry did not ask again";
    EXPECT_TRUE(processEventsUntil([&] { return answered(); })) << "the answer never came to its end";
    // The wait is the check: a second asking would come within it.
    EXPECT_FALSE(processEventsUntil([&] { return asked() > 1; }, 500)) << "asked once";
}

// The same, for cases that time the GUI thread: they run alone.
class ChatCardCostProgramTest : public ChatRunProgramTest { };

// A dozen one-line pieces fill a fresh bar's card to its full height, its
// scroll bar showing: the card settles as each piece comes, so the GUI thread
// spends little while the answer streams and nothing once it is whole.
TEST_F(ChatCardCostProgramTest, ADozenPiecesThatFillTheCardCostTheGuiThreadLittle)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    ChatBarSurface& surface = ask(app);
    const std::chrono::milliseconds used = test::restingTime("a dozen pieces into the card", 20s);
    EXPECT_TRUE(answered()) << "the answer never came to its end";
    ASSERT_NE(answer(surface), nullptr);
    EXPECT_TRUE(answer(surface)->text().endsWith(u"Oslo, part 12.")) << "not shown whole";
    EXPECT_LE(used, test::bounds::filledCardGuiMostTime);
}

// A cut answer under the notice that Nemi cannot be reached costs the GUI
// thread at rest what a whole answer does: the card is as tall and its
// scroll bar shows in both.
TEST_F(ChatCardCostProgramTest, ACutAnswerUnderTheNoticeCostsAtRestWhatAWholeAnswerDoes)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    ChatBarSurface& surface = ask(app);
    ASSERT_TRUE(
        processEventsUntil([&] { return answered() && !app.model().agentBusy(); }, test::bounds::answerStreamed))
        << "the answer never came to its end";
    test::processorTimeAtRest(2s);
    const std::chrono::milliseconds whole = test::restingTime("a whole answer at rest", 20s);

    askInTheChatBar(app, question);
    ASSERT_TRUE(processEventsUntil([&] { return asked() == 2 && answer(surface) && answer(surface)->caretHolder(); }))
        << "the second answer never streamed in";
    scriptedService.reset();
    ASSERT_TRUE(processEventsUntil([&] { return surface.notice() != nullptr; })) << "the bar said nothing";
    test::processorTimeAtRest(2s);
    const std::chrono::milliseconds cut = test::restingTime("a cut answer under the notice at rest", 20s);
    EXPECT_LE(cut, whole + test::bounds::restingLongOverShort) << "the notice under a cut answer costs more at rest";
}

// Stop in the middle of the answer: what came stays, without the caret.
TEST_F(ChatRunProgramTest, AStoppedAnswerKeepsWhatCameWithoutTheCaret)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    ChatBarSurface& surface = ask(app);
    ASSERT_TRUE(processEventsUntil([&] { return answer(surface) && answer(surface)->caretHolder(); }))
        << "no answer streaming in";
    ASSERT_EQ(surface.trailing().accessibleName(), QStringLiteral("Stop"));
    surface.trailing().click();
    ASSERT_TRUE(processEventsUntil([&] { return !app.model().agentBusy(); }));
    EXPECT_TRUE(processEventsUntil([&] { return answer(surface) && !answer(surface)->caretHolder(); }))
        << "the caret stayed after Stop";
    EXPECT_TRUE(answer(surface)->text().startsWith(u"Oslo, part 1."));
    // The wait is the check: a piece arriving after Stop would bring the caret back within it.
    EXPECT_FALSE(processEventsUntil([&] { return answer(surface) && answer(surface)->caretHolder(); }, 300));
}

} // namespace
} // namespace nemi
