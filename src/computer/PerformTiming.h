#pragma once

#include <functional>
#include <random>
#include <utility>

namespace nemi {

// The timing of computer use's input, in seconds unless named otherwise.
struct PerformTiming {
    // A closed range to draw from.
    using Range = std::pair<double, double>;

    double glideMin = 0.15;         // a pointer glide's shortest time
    double glideMax = 0.25;         // ... and its longest, distance taken into account
    double glideHz = 120;           // glide steps per second
    double dwell = 0.04;            // rest after a glide: before a press or a scroll, after a move, before a drop
    double clickHold = 0.045;       // a button's time down in a click, and before a drag moves
    double multiClickGap = 0.07;    // between the clicks of a double or triple click
    double dragMinDuration = 0.25;  // a drag's shortest movement
    int dragMinSteps = 12;          // the fewest moves of a drag
    Range typeGap{0.005, 0.015};    // the pause after each typed character is drawn from it
    double keyHold = 0.03;          // how long a chord of modifiers alone is held
    double keyGap = 0.03;           // between the repetitions of a chord
    int pixelsPerScrollClick = 50;  // pixels scrolled per unit of a scroll's amount
    int scrollChunk = 25;           // the most pixels of one scroll event
    double scrollGap = 0.008;       // after each scroll event
    double pasteSettle = 0.3;       // after the paste chord
    double pasteRestoreDelay = 2.0; // until what the clipboard held before is put back
    // The random source of the typing gaps: a uniform draw from the range.
    std::function<double(Range)> jitter = uniform;

    static double uniform(Range range)
    {
        thread_local std::mt19937 generator{std::random_device{}()};
        return std::uniform_real_distribution<double>(range.first, range.second)(generator);
    }
};

} // namespace nemi
