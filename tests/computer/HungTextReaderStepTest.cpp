// The steps of a task whose screen text is read by a text reader that
// hangs: the computer session's roads over fake seams, but for its label reader,
// which reads through the program's own reader client over a stand-in
// reader that takes pictures and never answers.

#include "computer/ComputerSession.h"
#include "platform/linux/ReaderTextRecognizer.h"
#include "system/LabelReader.h"

#include "support/computer/FakeSeams.h"
#include "support/platform/LogCapture.h"
#include "support/platform/StandInTextReaders.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const GuardDecision allowTheStep{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};
const GuardDecision askForALease{GuardVerdict::ask, RiskTier::t1, GuardScope::lease(), GuardReason::noLease};

// The reader's time for one picture in this test: the road is the
// program's, the wait a fifth of it.
constexpr auto readerDeadline = 1s;

class HungTextReaderStepTest : public ::testing::Test {
protected:
    HungTextReaderStepTest()
    {
        seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
        seams.inspection->front = 77;
        seams.inspection->ids[77] = QStringLiteral("org.gnome.TextEditor");
        seams.input->pointer = {100, 100};
        readers.script = [](int) { return test::TextReading::stall; };
        ComputerDependencies deps = seams.deps();
        deps.labels = std::make_shared<LabelReader>(
            seams.screen, std::make_shared<ReaderTextRecognizer>(readers.start(), readerDeadline));
        ComputerConfig config;
        config.startsTasksOnItsOwn = [] { return true; };
        // The task's first step takes its lease without a card, as with
        // computer use switched on; the screen each later step leaves is
        // then read for what it shows.
        config.judge = [this](const ActionGuard&, const GuardInput& input) {
            judged.push_back(input);
            return judged.size() == 1 ? askForALease : allowTheStep;
        };
        session = std::make_shared<ComputerSession>(std::move(deps), std::move(config));
    }

    ToolReply act(const char* args, const char* task = "A")
    {
        ToolCall call;
        call.id = QStringLiteral("call");
        call.tool = QStringLiteral("computer");
        call.args = test::object(args);
        call.task = QString::fromLatin1(task);
        return session->process(ToolInvocation{call, {}, {}, false}, std::make_shared<CancelToken>());
    }

    test::FakeSeams seams;
    test::StandInTextReaders readers;
    std::shared_ptr<ComputerSession> session;
    std::vector<GuardInput> judged;
};

// The task's first step reads the screen's text and waits the reader's
// deadline once, and says so. Every later step of the task reads no text, at
// once (each had waited the deadline again): a click is judged as a point
// without text, pressed and answered with its screenshot. The next task
// gives the reader another chance.
TEST_F(HungTextReaderStepTest, AHungReaderCostsATaskOneDeadlineAndItsLaterStepsGoOnWithoutTheText)
{
    const test::LogCapture logs;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    const auto took = std::chrono::steady_clock::now() - asked;
    seams.runMain();
    ASSERT_EQ(judged.size(), 2u) << "the lease, then the step";
    EXPECT_GE(took, readerDeadline);
    EXPECT_LT(took, 2 * readerDeadline) << "one wait for the reader a step";
    EXPECT_EQ(readers.pictures, 1);
    EXPECT_EQ(logs.lines("nemi.platform").size(), 1u);

    for (const char* click : {R"({"action":"left_click","coordinate":[640,400]})",
             R"({"action":"left_click","coordinate":[600,300]})"}) {
        judged.clear();
        const ToolReply reply = act(click);
        ASSERT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
        EXPECT_TRUE(reply.output.startsWith(QStringLiteral("Clicked at"))) << reply.output.toStdString();
        EXPECT_TRUE(reply.image.has_value()) << "answered with its screenshot";
        ASSERT_FALSE(judged.empty());
        EXPECT_FALSE(judged.back().targets.at(0).ocrText) << "judged as a point without text";
    }
    EXPECT_EQ(readers.pictures, 1) << "the task's later steps start no reader";
    EXPECT_EQ(logs.lines("nemi.platform").size(), 1u);

    // Its first step takes its lease as the first task's did.
    judged.clear();
    ASSERT_EQ(act(R"({"action":"screenshot"})", "B").code, ToolOutcome::ok);
    EXPECT_EQ(readers.pictures, 2) << "the next task asks again";
}

} // namespace
} // namespace nemi
