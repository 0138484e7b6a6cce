#pragma once

// The benchmarks' common start (Benchmark_Main.cpp): the application object (headless unless
// QT_QPA_PLATFORM names a platform), then a private
// program directory, temporary folder and configuration folder, then Benchmark::Run. A benchmark
// prints its figures; it is not a test.
namespace Benchmark {

/** Defined by each benchmark: runs it and prints its figures; the return value is the exit code. */
int Run();

/** Milliseconds from the process's start (kernel clock, 10 ms steps) to main(). */
double Ms_Before_Main();
/** Milliseconds that creating the application object took. */
double Application_Ms();

} // namespace Benchmark
