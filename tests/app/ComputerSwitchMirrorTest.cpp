#include "app/ComputerSwitchMirror.h"

#include "support/app/ModelHarness.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace nemi {
namespace {

// What the reader answers on a thread of its own, as computer use's executor
// asks it.
bool readOnAnotherThread(const std::function<bool()>& reader)
{
    return std::async(std::launch::async, reader).get();
}

TEST(ComputerSwitchMirrorTest, StartsFromTheStoredSwitchAndFollowsEveryChangeOnAnotherThread)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        test::ModelHarness harness;
        harness.settings.setValue(QStringLiteral("computerControlEnabled"), stored);
        AppModel& model = harness.make();
        const ComputerSwitchMirror mirror(model);
        const std::function<bool()> reader = mirror.reader();
        EXPECT_EQ(readOnAnotherThread(reader), stored);

        model.setComputerControl(!stored);
        EXPECT_EQ(readOnAnotherThread(reader), !stored);
        model.setComputerControl(stored);
        EXPECT_EQ(readOnAnotherThread(reader), stored);
    }
}

TEST(ComputerSwitchMirrorTest, ReadsOffOnceTheModelOrTheMirrorIsGone)
{
    test::ModelHarness harness;
    harness.make().setComputerControl(true);
    const ComputerSwitchMirror mirror(*harness.model);
    const std::function<bool()> reader = mirror.reader();
    ASSERT_TRUE(readOnAnotherThread(reader));
    harness.model.reset();
    EXPECT_FALSE(readOnAnotherThread(reader)) << "the model is gone";

    harness.make().setComputerControl(true);
    std::optional<ComputerSwitchMirror> gone(std::in_place, *harness.model);
    const std::function<bool()> kept = gone->reader();
    ASSERT_TRUE(readOnAnotherThread(kept));
    gone.reset();
    EXPECT_FALSE(readOnAnotherThread(kept)) << "the mirror is gone";
    harness.model->setComputerControl(false);
    harness.model->setComputerControl(true);
    EXPECT_FALSE(readOnAnotherThread(kept)) << "a later change no longer reaches the reader";
}

} // namespace
} // namespace nemi
