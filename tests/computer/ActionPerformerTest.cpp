// The performer over recording input on a stepped clock: the order, flags
// and counts of the events of each step, exactly, and their times.

#include "computer/ActionPerformer.h"

#include "support/computer/FakeSeams.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace nemi {
namespace {

using Event = test::RecordingInputSynth::Event;
using Kind = Event::Kind;
using Flags = InputSynth::Flags;
using Outcome = ActionPerformer::Outcome;

constexpr double tolerance = 1e-9;

ComputerAction actionOf(const char* args)
{
    const Result<ComputerAction, ComputerActionError> parsed = ComputerAction::parse(test::object(args));
    EXPECT_TRUE(parsed) << args;
    return parsed.value_or(ComputerAction{});
}

class ActionPerformerTest : public ::testing::Test {
protected:
    Outcome perform(const char* args, std::vector<GlobalPoint> points = {})
    {
        return performer.perform(actionOf(args), points, token, [this](GlobalPoint at) {
            asked.push_back(at);
            return allowed;
        });
    }

    // The events of one kind, with their times.
    std::vector<std::pair<Event, double>> only(Kind kind) const
    {
        std::vector<std::pair<Event, double>> found;
        for (std::size_t i = 0; i < seams.input->events.size(); ++i) {
            if (seams.input->events[i].kind == kind) {
                found.emplace_back(seams.input->events[i], seams.input->times[i]);
            }
        }
        return found;
    }

    std::vector<Event> keysAndButtons() const
    {
        std::vector<Event> found;
        std::ranges::copy_if(seams.input->events, std::back_inserter(found),
            [](const Event& event) { return event.kind == Kind::key || event.kind == Kind::button; });
        return found;
    }

    void forget()
    {
        seams.input->events.clear();
        seams.input->times.clear();
    }

    test::FakeSeams seams;
    ComputerDependencies deps = seams.deps();
    ActionPerformer performer{
        seams.input, seams.clock, seams.held, seams.layout, seams.pasteboard, deps.later, PerformTiming{}};
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    std::vector<GlobalPoint> asked;
    bool allowed = true;
};

Event key(std::uint16_t code, bool down, Flags flags = {})
{
    return {.kind = Kind::key, .code = code, .down = down, .flags = std::move(flags)};
}

Event button(PointerButton which, bool down, GlobalPoint at, int clickState, Flags flags = {})
{
    return {.kind = Kind::button,
        .down = down,
        .at = at,
        .button = which,
        .clickState = clickState,
        .flags = std::move(flags)};
}

TEST_F(ActionPerformerTest, GlidesOnAnEasedPathInStepsAt120PerSecond)
{
    const struct {
        double distance;
        std::size_t moves;
        double seconds;
    } cases[] = {
        {800, 30, 0.25}, {80, 19, 0.16}, {0.4, 1, 0}, // one move straight there, no glide
    };
    for (const auto& c : cases) {
        seams.input->pointer = {100, 100};
        forget();
        const double start = seams.clock->now();
        const GlobalPoint target{100 + c.distance, 100};
        ASSERT_EQ(perform(R"({"action":"mouse_move","coordinate":[1,1]})", {target}), Outcome::done());
        const auto moves = only(Kind::move);
        ASSERT_EQ(moves.size(), c.moves) << c.distance;
        EXPECT_EQ(moves.back().first.at, target) << "exactly on the target";
        EXPECT_EQ(moves.front().first.button, std::nullopt);
        EXPECT_NEAR(seams.clock->now() - start, c.seconds + 0.04, tolerance) << "the glide, then the dwell";
        for (std::size_t i = 1; i < moves.size(); ++i) {
            EXPECT_NEAR(moves[i].second - moves[i - 1].second, c.seconds / c.moves, tolerance);
            EXPECT_GT(moves[i].first.at.x, moves[i - 1].first.at.x);
        }
        if (c.moves == 30) {
            // Slow at both ends, fast in the middle.
            EXPECT_LT(moves[1].first.at.x - moves[0].first.at.x, moves[15].first.at.x - moves[14].first.at.x);
            EXPECT_NEAR(moves[14].first.at.x, 100 + 800 * 0.5, tolerance) << "half way at half time";
        }
    }
}

TEST_F(ActionPerformerTest, ClicksTwiceWithTheirStatesHoldsAndGapAskingBeforeEachPress)
{
    seams.input->pointer = {300, 200};
    const GlobalPoint at{300, 200};
    ASSERT_EQ(perform(R"({"action":"double_click","coordinate":[3,2]})", {at}), Outcome::done());
    EXPECT_EQ(keysAndButtons(),
        (std::vector<Event>{button(PointerButton::left, true, at, 1), button(PointerButton::left, false, at, 1),
            button(PointerButton::left, true, at, 2), button(PointerButton::left, false, at, 2)}));
    const auto buttons = only(Kind::button);
    EXPECT_NEAR(buttons[1].second - buttons[0].second, 0.045, tolerance) << "held";
    EXPECT_NEAR(buttons[2].second - buttons[1].second, 0.07, tolerance) << "the gap";
    EXPECT_NEAR(buttons[3].second - buttons[2].second, 0.045, tolerance);
    EXPECT_EQ(asked, (std::vector<GlobalPoint>{at, at}));
    EXPECT_TRUE(seams.held.takeAll().empty());
}

TEST_F(ActionPerformerTest, HoldsModifiersInOrderAroundAClickAndLetsThemGoInReverse)
{
    const GlobalPoint at{50, 60};
    ASSERT_EQ(perform(R"({"action":"left_click","coordinate":[5,6],"text":"cmd+shift"})", {at}), Outcome::done());
    const Flags both{KeyModifier::shift, KeyModifier::cmd};
    EXPECT_EQ(keysAndButtons(),
        (std::vector<Event>{key(56, true, {KeyModifier::shift}), key(55, true, both),
            button(PointerButton::left, true, at, 1, both), button(PointerButton::left, false, at, 1, both),
            key(55, false, {KeyModifier::shift}), key(56, false, {})}));
}

TEST_F(ActionPerformerTest, DragsAtLeastOneMovePer15PointsOverASecondAtMost)
{
    const struct {
        double distance;
        std::size_t moves;
        double seconds;
    } cases[] = {{1500, 120, 1.0}, {3000, 200, 1.0}, {150, 30, 0.25}};
    for (const auto& c : cases) {
        seams.input->pointer = {0, 0};
        forget();
        const GlobalPoint from{0, 0};
        const GlobalPoint to{c.distance, 0};
        ASSERT_EQ(perform(R"({"action":"left_click_drag","start_coordinate":[0,0],"coordinate":[9,0]})", {from, to}),
            Outcome::done());
        std::vector<std::pair<Event, double>> dragged;
        std::ranges::copy_if(only(Kind::move), std::back_inserter(dragged),
            [](const auto& move) { return move.first.button == PointerButton::left; });
        ASSERT_EQ(dragged.size(), c.moves) << c.distance;
        EXPECT_EQ(dragged.back().first.at, to);
        const auto buttons = only(Kind::button);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].first, button(PointerButton::left, true, from, 1));
        EXPECT_EQ(buttons[1].first, button(PointerButton::left, false, to, 1));
        EXPECT_NEAR(dragged.front().second - buttons[0].second, 0.045, tolerance) << "held before it moves";
        EXPECT_NEAR(buttons[1].second - dragged.front().second, c.seconds + 0.04, tolerance)
            << "the movement, then the dwell before the drop";
        EXPECT_EQ(asked, std::vector<GlobalPoint>{from}) << "the drop point is not asked";
        asked.clear();
    }
}

TEST_F(ActionPerformerTest, ScrollsInChunksOf25PixelsOnTheWheelOfItsDirection)
{
    const GlobalPoint at{10, 10};
    seams.input->pointer = at;
    ASSERT_EQ(perform(R"({"action":"scroll","coordinate":[1,1],"scroll_direction":"down","scroll_amount":3})", {at}),
        Outcome::done());
    const auto down = only(Kind::scroll);
    ASSERT_EQ(down.size(), 6u);
    for (std::size_t i = 0; i < down.size(); ++i) {
        EXPECT_EQ(down[i].first.vertical, -25);
        EXPECT_EQ(down[i].first.horizontal, 0);
        EXPECT_EQ(down[i].first.at, at);
        if (i > 0) {
            EXPECT_NEAR(down[i].second - down[i - 1].second, 0.008, tolerance);
        }
    }
    forget();
    ASSERT_EQ(
        perform(R"({"action":"scroll","scroll_direction":"left","scroll_amount":1,"text":"shift"})"), Outcome::done());
    const auto left = only(Kind::scroll);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].first.horizontal, 25);
    EXPECT_EQ(left[0].first.flags, Flags{KeyModifier::shift}) << "on the events only";
    EXPECT_TRUE(only(Kind::key).empty());
}

TEST_F(ActionPerformerTest, ACancelInAKeyHoldLetsEverythingGoBeforeAnswering)
{
    seams.clock->onTime = [this](double at) {
        if (at >= 2) {
            token->cancel();
        }
    };
    ASSERT_EQ(perform(R"({"action":"hold_key","text":"ctrl+a","duration":10})"), Outcome::cancelled());
    EXPECT_EQ(keysAndButtons(),
        (std::vector<Event>{
            key(59, true, {KeyModifier::ctrl}), key(0, true, {KeyModifier::ctrl}), key(0, false), key(59, false)}))
        << "the last pressed first, without flags";
    EXPECT_NEAR(seams.clock->now(), 2, 0.05 + tolerance);
    EXPECT_TRUE(seams.held.takeAll().empty());
}

TEST_F(ActionPerformerTest, AMouseDownOutlivesItsStepUntilAMouseUpButNotAStopThatRacesIt)
{
    const GlobalPoint at{7, 8};
    seams.input->pointer = at;
    ASSERT_EQ(perform(R"({"action":"left_mouse_down"})"), Outcome::done());
    EXPECT_TRUE(seams.held.holds(HeldInput::Item::button(PointerButton::left)));
    ASSERT_EQ(perform(R"({"action":"mouse_move","coordinate":[1,1]})", {{20, 8}}), Outcome::done());
    EXPECT_EQ(only(Kind::move).back().first.button, PointerButton::left) << "a move while it is down drags";
    ASSERT_EQ(perform(R"({"action":"left_mouse_up"})"), Outcome::done());
    EXPECT_EQ(keysAndButtons(),
        (std::vector<Event>{button(PointerButton::left, true, at, 1), button(PointerButton::left, false, {20, 8}, 1)}));
    forget();
    ASSERT_EQ(perform(R"({"action":"left_mouse_up"})"), Outcome::done());
    EXPECT_TRUE(seams.input->events.empty()) << "nothing held: nothing sent";

    // A stop after the check takes everything held before the press is noted.
    allowed = true;
    auto stopping = [this](GlobalPoint) {
        token->cancel();
        seams.held.releaseAll(*seams.input);
        return true;
    };
    EXPECT_EQ(
        performer.perform(actionOf(R"({"action":"left_mouse_down"})"), {}, token, stopping), Outcome::cancelled());
    EXPECT_EQ(keysAndButtons(),
        (std::vector<Event>{
            button(PointerButton::left, true, {20, 8}, 1), button(PointerButton::left, false, {20, 8}, 1)}));
    EXPECT_FALSE(seams.held.holds(HeldInput::Item::button(PointerButton::left)));
}

TEST_F(ActionPerformerTest, ARefusedPressPressesNothingAndLetsTheModifiersGo)
{
    allowed = false;
    const GlobalPoint at{1, 1};
    EXPECT_EQ(perform(R"({"action":"right_click","coordinate":[1,1],"text":"alt"})", {at}), Outcome::refusedTarget());
    EXPECT_EQ(keysAndButtons(), (std::vector<Event>{key(58, true, {KeyModifier::alt}), key(58, false)}));
    EXPECT_EQ(asked, std::vector<GlobalPoint>{at});
}

TEST_F(ActionPerformerTest, TypesKeyByKeyWithTheLayoutsModifiersAsFlagsAndSmallVaryingGaps)
{
    ASSERT_EQ(perform(R"({"action":"type","text":"aB\n\té"})"), Outcome::done());
    EXPECT_EQ(seams.input->events,
        (std::vector<Event>{key(0, true), key(0, false), key(11, true, {KeyModifier::shift}),
            key(11, false, {KeyModifier::shift}), key(36, true), key(36, false), key(48, true), key(48, false),
            {.kind = Kind::text, .text = QStringLiteral("é")}}))
        << "no separate shift key, the line break as Return, the tab as Tab, what the layout lacks as text";
    std::set<double> gaps;
    const std::vector<double>& times = seams.input->times;
    for (std::size_t i = 2; i < times.size(); i += 2) {
        const double gap = times[i] - times[i - 1];
        EXPECT_GE(gap, 0.005 - tolerance);
        EXPECT_LE(gap, 0.015 + tolerance);
        gaps.insert(gap);
    }
    EXPECT_GT(gaps.size(), 1u) << "drawn afresh for each character";
}

TEST_F(ActionPerformerTest, PressesChordsTheirTimesAndRefusesWhatTheLayoutCannotPressWithCtrl)
{
    ASSERT_EQ(perform(R"({"action":"key","text":"cmd","repeat":2})"), Outcome::done());
    EXPECT_EQ(seams.input->events,
        (std::vector<Event>{
            key(55, true, {KeyModifier::cmd}), key(55, false), key(55, true, {KeyModifier::cmd}), key(55, false)}));
    const std::vector<double>& times = seams.input->times;
    EXPECT_NEAR(times[1] - times[0], 0.03, tolerance) << "held";
    EXPECT_NEAR(times[2] - times[1], 0.03, tolerance) << "the gap";

    const struct {
        const char* args;
        Outcome outcome;
        std::vector<Event> events;
    } cases[] = {
        {R"({"action":"key","text":"ctrl+é"})",
            Outcome::invalid(QStringLiteral("that key is not on the current keyboard layout")), {}},
        {R"({"action":"key","text":"é"})", Outcome::done(), {{.kind = Kind::text, .text = QStringLiteral("é")}}},
        {R"({"action":"key","text":"shift+é"})", Outcome::done(),
            {key(56, true, {KeyModifier::shift}),
                {.kind = Kind::text, .text = QStringLiteral("é"), .flags = {KeyModifier::shift}}, key(56, false)}},
        {R"({"action":"key","text":"ctrl+shift+t"})", Outcome::done(),
            {key(59, true, {KeyModifier::ctrl}), key(56, true, {KeyModifier::shift, KeyModifier::ctrl}),
                key(17, true, {KeyModifier::shift, KeyModifier::ctrl}),
                key(17, false, {KeyModifier::shift, KeyModifier::ctrl}), key(56, false, {KeyModifier::ctrl}),
                key(59, false)}},
    };
    for (const auto& c : cases) {
        forget();
        EXPECT_EQ(perform(c.args), c.outcome) << c.args;
        EXPECT_EQ(seams.input->events, c.events) << c.args;
    }
}

} // namespace
} // namespace nemi
