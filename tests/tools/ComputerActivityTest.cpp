#include "tools/ComputerActivity.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// The GUI thread's event loop, which the observers run on.
class ComputerActivityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "nemi_tools_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        Q_UNUSED(app);
    }

    template <typename Done>
    static bool processEventsUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

TEST_F(ComputerActivityTest, ABeginFromAnotherThreadReturnsOnceTheObserversRan)
{
    ComputerActivity activity;
    std::atomic<int> began = 0;
    std::atomic<int> ended = 0;
    activity.observe([&] { ++began; }, [&] { ++ended; });

    std::atomic<int> beganWhenReturned = -1;
    std::thread sender([&] {
        activity.begin();
        beganWhenReturned = began.load();
        activity.end();
    });
    ASSERT_TRUE(processEventsUntil([&] { return ended == 1; }));
    sender.join();
    EXPECT_EQ(beganWhenReturned, 1) << "the input follows only once clicks pass the cat";
    EXPECT_EQ(began, 1);
}

TEST_F(ComputerActivityTest, ABusyGuiThreadHoldsTheSenderForAQuarterSecondAtMost)
{
    ComputerActivity activity;
    int began = 0;
    activity.observe([&] { ++began; }, {});

    std::chrono::steady_clock::duration waited{};
    std::thread sender([&] {
        const auto start = std::chrono::steady_clock::now();
        activity.begin();
        waited = std::chrono::steady_clock::now() - start;
    });
    sender.join();
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(began, 0);
    ASSERT_TRUE(processEventsUntil([&] { return began == 1; })) << "the notice still arrives";
}

TEST_F(ComputerActivityTest, OnTheGuiThreadObserversRunAtOnceUntilForgotten)
{
    ComputerActivity activity;
    int first = 0;
    int second = 0;
    int ends = 0;
    const auto firstToken = activity.observe([&] { ++first; }, [&] { ++ends; });
    ComputerActivity::Token secondToken = 0;
    secondToken = activity.observe(
        [&] {
            ++second;
            activity.forget(secondToken);
        },
        {});

    activity.begin();
    activity.begin();
    activity.end();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "an observer may forget itself while it runs";
    EXPECT_EQ(ends, 1);

    activity.forget(firstToken);
    activity.begin();
    EXPECT_EQ(first, 2);
}

TEST_F(ComputerActivityTest, NoticesPostedToAnActivityThatIsGoneAreDropped)
{
    int ends = 0;
    {
        ComputerActivity activity;
        activity.observe({}, [&] { ++ends; });
        std::thread sender([&] { activity.end(); });
        sender.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
}

} // namespace
} // namespace nemi
