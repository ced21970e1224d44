// The main of the benchmark program: it runs with a home folder of its own (TemporaryHome), so
// benchmarks that create the graphics or a save store never touch the user's data folder.
#include "tests/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const TemporaryHome home;
    if (!home.valid()) {
        std::fprintf(stderr, "BenchMain::main - no temporary home folder for the benchmarks\n");
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
