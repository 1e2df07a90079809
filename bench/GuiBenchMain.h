#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace nemi::bench {

// Runs the benchmarks under a Qt application, for code that needs an event
// loop or Qt's globals.
template <typename Application>
int runBenchmarksIn(int argc, char** argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs the benchmarks of a program that draws: text needs the font
// database, which needs an application, here on the offscreen platform.
// Widgets need a QApplication.
template <typename Application = QGuiApplication>
int runGuiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksIn<Application>(argc, argv);
}

} // namespace nemi::bench
