#include "platform/AppNotifications.h"

#include "support/platform/CoreApplication.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace nemi {
namespace {

TEST(AppNotifications, ObserversHearTheirOwnNameAtOnceAndFromOtherThreadsOnTheirs)
{
    test::coreApplication();
    AppNotifications notifications;
    std::vector<QThread*> heardOn;
    int timeOuts = 0;
    {
        QObject observer;
        notifications.observe(AppNotifications::approvalFocusRequested, &observer,
            [&] { heardOn.push_back(QThread::currentThread()); });
        notifications.observe(AppNotifications::approvalTimedOut, &observer, [&] { ++timeOuts; });

        notifications.post(AppNotifications::approvalFocusRequested);
        EXPECT_EQ(heardOn, std::vector<QThread*>{QThread::currentThread()}) << "before post() returns";
        EXPECT_EQ(timeOuts, 0);

        std::thread([&] { notifications.post(AppNotifications::approvalFocusRequested); }).join();
        EXPECT_EQ(heardOn.size(), 1u) << "delivered on the observer's thread, later";
        ASSERT_TRUE(QTest::qWaitFor([&] { return heardOn.size() == 2; }, 5000));
        EXPECT_EQ(heardOn.back(), QThread::currentThread());

        notifications.post(AppNotifications::approvalTimedOut);
        EXPECT_EQ(timeOuts, 1);
    }
    // Gone with its context.
    notifications.post(AppNotifications::approvalTimedOut);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(AppNotifications::approvalFocusRequested, QStringLiteral("Nemi.approvalFocusRequested"));
    EXPECT_EQ(AppNotifications::approvalTimedOut, QStringLiteral("Nemi.approvalTimedOut"));
}

} // namespace
} // namespace nemi
