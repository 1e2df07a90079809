#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace nemi::bench {

// Runs the benchmarks of a program that draws: text needs the font
// database, which needs an application, here on the offscreen platform.
inline int runGuiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace nemi::bench
