#include "platform/linux/HelperProcess.h"

#include "support/platform/OwnChildren.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// This process's children of one program name in a state ("Z" for one
// that ended and was never collected).
int childrenIn(const char* state, const QByteArray& name)
{
    return static_cast<int>(std::ranges::count_if(
        ownChildren(), [&](const OwnChild& child) { return child.name == name && child.state == state; }));
}

bool helperSoon(const std::function<bool()>& done, std::chrono::milliseconds wait = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// A helper that ends by itself while its owner still holds it (an idle
// reader whose idle while ran out) is collected as it ends.
TEST(HelperProcess, AHelperThatEndsByItselfIsCollectedWhileItsOwnerHoldsIt)
{
    const std::unique_ptr<HelperProcess> helper = HelperProcess::start(QStringLiteral("/bin/true"));
    ASSERT_NE(helper, nullptr);
    // Ended: its end of the socket closed.
    ASSERT_TRUE(helperSoon([] { return childrenIn("S", "true") + childrenIn("R", "true") == 0; }));
    EXPECT_TRUE(helperSoon([] { return childrenIn("Z", "true") == 0; })) << "left a zombie";
}

// One that does not go when its socket closes is killed a second later; one
// killed is gone and collected when kill() returns.
TEST(HelperProcess, OneThatIgnoresItsSocketsCloseIsKilledAndAKilledOneIsCollectedAtOnce)
{
    QTemporaryDir folder;
    const QString stubborn = QDir(folder.path()).filePath(QStringLiteral("stubborn"));
    QFile script(stubborn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    auto helper = HelperProcess::start(stubborn);
    ASSERT_NE(helper, nullptr);
    ASSERT_TRUE(helperSoon([] { return childrenIn("S", "sleep") == 1; }));
    const auto start = std::chrono::steady_clock::now();
    helper.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(childrenIn("S", "sleep") + childrenIn("Z", "sleep"), 0);

    helper = HelperProcess::start(stubborn);
    ASSERT_NE(helper, nullptr);
    ASSERT_TRUE(helperSoon([] { return childrenIn("S", "sleep") == 1; }));
    helper->kill();
    EXPECT_EQ(childrenIn("S", "sleep") + childrenIn("Z", "sleep"), 0);
    helper->kill();
}

} // namespace
} // namespace nemi
