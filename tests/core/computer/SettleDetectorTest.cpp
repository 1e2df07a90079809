#include "core/computer/SettleDetector.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace nemi {
namespace {

LumaFrame settleScreen(std::uint8_t grey, std::int64_t width = 64, std::int64_t height = 40)
{
    return *LumaFrame::make(width, height, QByteArray(static_cast<qsizetype>(width * height), static_cast<char>(grey)));
}

LumaFrame settleWith(LumaFrame frame, std::int64_t column, std::int64_t row, std::uint8_t grey)
{
    frame.luma[static_cast<qsizetype>(row * frame.width + column)] = static_cast<char>(grey);
    return frame;
}

// The first status that is not waiting, and the time of its frame, for
// frames every 0.04 s from 0 that `at` gives; none within 3 s.
std::pair<SettleStatus, double> firstAnswer(const std::function<LumaFrame(double)>& at,
    std::optional<CellPoint> cursor = std::nullopt, SettleConfig config = {})
{
    SettleDetector detector(settleScreen(100), cursor, config);
    for (int sample = 0; sample <= 75; ++sample) {
        const double time = sample * 0.04;
        const SettleStatus status = detector.observe(at(time), time, cursor);
        if (status != SettleStatus::waiting()) {
            return {status, time};
        }
    }
    return {SettleStatus::waiting(), 3};
}

TEST(SettleDetector, AnswersForScreensThatHoldStillChangeOrKeepChanging)
{
    const auto still = [](double) { return settleScreen(100); };
    const auto changesAt = [](double when, std::uint8_t grey) {
        return [when, grey](double time) { return time + 1e-9 >= when ? settleScreen(grey) : settleScreen(100); };
    };
    const struct {
        const char* what;
        std::function<LumaFrame(double)> at;
        std::optional<CellPoint> cursor;
        SettleStatus status;
        double time;
    } cases[] = {
        {"no change: after 0.15 s and two still frames", still, std::nullopt, SettleStatus::settled(false), 0.16},
        {"a change restarts the 0.15 s", changesAt(0.12, 200), std::nullopt, SettleStatus::settled(true), 0.28},
        {"changes until 1.9 s run into the 2 s limit",
            [](double time) { return settleScreen(time < 1.9 && static_cast<int>(time / 0.04 + 0.5) % 2 ? 0 : 200); },
            std::nullopt, SettleStatus::timedOut(true), 2.0},
        {"a change within two cells of the pointer is none",
            [](double time) { return time >= 0.08 ? settleWith(settleScreen(100), 12, 22, 255) : settleScreen(100); },
            CellPoint{10, 20}, SettleStatus::settled(false), 0.16},
        {"three cells away it is one",
            [](double time) { return time >= 0.08 ? settleWith(settleScreen(100), 13, 20, 255) : settleScreen(100); },
            CellPoint{10, 20}, SettleStatus::settled(true), 0.24},
        {"a frame of another size is a change every time",
            [](double time) {
                return static_cast<int>(time / 0.04 + 0.5) % 2 ? settleScreen(100, 32, 20) : settleScreen(100);
            },
            std::nullopt, SettleStatus::timedOut(true), 2.0},
        {"a screen that never stops changing",
            [](double time) { return settleScreen(static_cast<int>(time / 0.04 + 0.5) % 2 ? 0 : 200); }, std::nullopt,
            SettleStatus::timedOut(true), 2.0},
    };
    for (const auto& c : cases) {
        const auto [status, time] = firstAnswer(c.at, c.cursor);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_NEAR(time, c.time, 1e-6) << c.what;
    }
}

TEST(SettleDetector, KeepsThatTheScreenChangedAndMasksWhereThePointerWasAndIs)
{
    // Back to the baseline picture: it still changed.
    SettleDetector detector(settleScreen(100), std::nullopt, {});
    EXPECT_EQ(detector.observe(settleScreen(200), 0.0, std::nullopt), SettleStatus::waiting());
    SettleStatus last;
    for (double time = 0.04; time < 0.5; time += 0.04) {
        last = detector.observe(settleScreen(100), time, std::nullopt);
    }
    EXPECT_EQ(last, SettleStatus::settled(true));
    EXPECT_EQ(last.changed(), true);
    EXPECT_TRUE(last.isSettled());
    EXPECT_FALSE(SettleStatus::timedOut(true).isSettled());
    EXPECT_EQ(SettleStatus::waiting().changed(), std::nullopt);

    // The pointer moved: its old and new places both draw the pointer, and
    // neither is a change of the screen.
    SettleDetector moved(settleScreen(100), CellPoint{5, 5}, {});
    const LumaFrame drawn = settleWith(settleWith(settleScreen(100), 5, 5, 0), 40, 30, 0);
    moved.observe(drawn, 0.0, CellPoint{40, 30});
    moved.observe(settleWith(settleScreen(100), 40, 30, 0), 0.04, CellPoint{40, 30});
    moved.observe(settleWith(settleScreen(100), 40, 30, 0), 0.08, CellPoint{40, 30});
    EXPECT_EQ(
        moved.observe(settleWith(settleScreen(100), 40, 30, 0), 0.16, CellPoint{40, 30}), SettleStatus::settled(false));
}

TEST(SettleDetector, WaitsLessAfterPointerSteps)
{
    using Step = decltype(ComputerAction::value);
    const auto maxWait = [](Step step) { return SettleConfig::config({std::move(step)}).maxWait; };
    EXPECT_EQ(maxWait(ComputerAction::MouseMove{{1, 2}}), 1.5);
    EXPECT_EQ(maxWait(ComputerAction::Click{}), 1.5);
    EXPECT_EQ(maxWait(ComputerAction::Drag{}), 1.5);
    EXPECT_EQ(maxWait(ComputerAction::MouseDown{}), 1.5);
    EXPECT_EQ(maxWait(ComputerAction::MouseUp{}), 1.5);
    EXPECT_EQ(maxWait(ComputerAction::Scroll{}), 2.0);
    EXPECT_EQ(maxWait(ComputerAction::Type{QStringLiteral("hi")}), 2.0);
    EXPECT_EQ(maxWait(ComputerAction::Wait{1}), 2.0);
    EXPECT_EQ(maxWait(ComputerAction::Screenshot{}), 2.0);
    SettleConfig pointer = SettleConfig::config({ComputerAction::Click{}});
    pointer.maxWait = 2.0;
    EXPECT_EQ(pointer, SettleConfig{}) << "only the limit differs";
}

} // namespace
} // namespace nemi
