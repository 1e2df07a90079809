// The inline markdown reader on what the model writes: a typical answer, and
// text full of markup that opens and never closes (brackets, backtick runs
// each longer than the last, lone emphasis marks) at growing sizes, whose time per byte
// must stay flat; plain text of the same size is the baseline.
#include "core/chat/InlineMarkdown.h"

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

QString repeated(const QString& unit, qsizetype size)
{
    QString text;
    while (text.size() < size) {
        text += unit;
    }
    text.truncate(size);
    return text;
}

QString openMarkup(qsizetype size)
{
    QString text;
    for (qsizetype run = 1; text.size() < size; ++run) {
        text += QStringLiteral("[a](b ") + QString(run, u'`') + QStringLiteral(" *x _y ~z ");
    }
    text.truncate(size);
    return text;
}

void parse(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        auto styled = InlineMarkdown::parse(text);
        benchmark::DoNotOptimize(styled);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void typicalAnswer(benchmark::State& state)
{
    parse(state, repeated(QStringLiteral("I moved **3 files** to `~/Archive` and opened [the report](https://example.org/r). "
                                         "_Anything else?_\n"),
                     state.range(0)));
}
BENCHMARK(typicalAnswer)->Arg(2048)->Unit(benchmark::kMicrosecond);

void plainText(benchmark::State& state)
{
    parse(state, repeated(QStringLiteral("Plain words with no markup at all, just spaces and letters. "), state.range(0)));
}
BENCHMARK(plainText)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void markupThatNeverCloses(benchmark::State& state)
{
    parse(state, openMarkup(state.range(0)));
}
BENCHMARK(markupThatNeverCloses)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
