// The action guard judges every computer-use step before it runs: a left
// click on a labelled button with 300 lines of page text (a few of them
// spaced digits, which the vocabularies read as spaced-out letters), beside
// the same click without screen text; and Return in a browser's text field,
// whose judgement reads the page line by line, beside the reading alone.
#include "core/policy/ActionGuard.h"
#include "core/policy/PointSignals.h"

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

QString pageText()
{
    const QStringList lines = {
        QStringLiteral("Account settings"),
        QStringLiteral("Your profile is visible to members of your team."),
        QStringLiteral("Display name"),
        QStringLiteral("Time zone: (UTC+01:00) Amsterdam, Berlin, Rome"),
        QStringLiteral("1 2 3 4 5"),
        QStringLiteral("Notifications are sent to ann@example.org every Monday at 09:00."),
        QStringLiteral("Last signed in 3 days ago from Firefox on Linux"),
        QStringLiteral("Storage used: 4.2 GB of 15 GB"),
        QStringLiteral("Cancel"),
        QStringLiteral("Help · Privacy · Terms"),
    };
    QStringList page;
    for (int i = 0; i < 300; ++i) {
        page.append(lines[i % lines.size()]);
    }
    return page.join(QLatin1Char('\n'));
}

const AppContext browser{QStringLiteral("org.mozilla.firefox"), 1200, QStringLiteral("example.org")};

GuardInput inBrowser(ComputerAction action, std::optional<QString> screenText)
{
    GuardInput input{GuardedAction{GuardedAction::Computer{std::move(action)}}};
    input.frontmost = browser;
    input.lease = TaskLease(
        QStringLiteral("task"), {QStringLiteral("org.mozilla.firefox")}, {QStringLiteral("example.org")}, std::nullopt);
    input.screenText = std::move(screenText);
    return input;
}

GuardInput click(std::optional<QString> screenText)
{
    ElementProbe button;
    button.role = QStringLiteral("AXButton");
    button.label = QStringLiteral("Save changes");
    GuardInput input
        = inBrowser(ComputerAction{ComputerAction::Click{ClickKind::left, PixelPoint{200, 300}, {}}}, screenText);
    input.targets = {PointContext{browser, button, std::nullopt, std::nullopt}};
    return input;
}

GuardInput returnKey(std::optional<QString> screenText)
{
    ElementProbe field;
    field.role = QStringLiteral("AXTextField");
    field.label = QStringLiteral("Display name");
    GuardInput input = inBrowser(ComputerAction{ComputerAction::Key{QStringLiteral("Return"), 1}}, screenText);
    input.focused = field;
    return input;
}

void evaluate(benchmark::State& state, const GuardInput& input)
{
    const ActionGuard guard(GuardConfig::standard());
    for (auto _ : state) {
        benchmark::DoNotOptimize(guard.evaluate(input));
    }
}

void clickWithScreenText(benchmark::State& state)
{
    evaluate(state, click(pageText()));
}

void clickWithoutScreenText(benchmark::State& state)
{
    evaluate(state, click(std::nullopt));
}

void returnWithScreenText(benchmark::State& state)
{
    evaluate(state, returnKey(pageText()));
}

void pageReading(benchmark::State& state)
{
    const std::optional<QString> text = pageText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PageReading(text));
    }
}

BENCHMARK(clickWithScreenText)->Unit(benchmark::kMicrosecond);
BENCHMARK(clickWithoutScreenText)->Unit(benchmark::kMicrosecond);
BENCHMARK(returnWithScreenText)->Unit(benchmark::kMicrosecond);
BENCHMARK(pageReading)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
