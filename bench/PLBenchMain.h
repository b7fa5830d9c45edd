// The main of a benchmark program: the offscreen application its benchmarks need (a
// QGuiApplication, or a QApplication for widgets), then Google Benchmark's own run.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace benchmain {

template <class Application> int run(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain

#define PL_BENCH_MAIN(Application)                                                                           \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        return benchmain::run<Application>(argc, argv);                                                      \
    }
