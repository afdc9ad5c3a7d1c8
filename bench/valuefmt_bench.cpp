// SPDX-License-Identifier: MIT
// ns per call of the QzStrings printers and E24 snapping, beside snprintf("%.2Lf") on the same
// values. Prints figures and ratios; never fails.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "valuefmt/fixed_notation.h"
#include "valuefmt/qzstrings.h"

namespace {

// What the calculators show: rail heights, resistances, currents, voltages, scale lengths,
// both signs, from 10^-7 to 10^7; 64 entries so that the index wraps with a mask.
const std::array<long double, 64> kValues = [] {
  constexpr std::array<long double, 16> kBase = {
      3.6322e-3L, 2.54e-3L, 485.0L, 5150.0L, 0.01839L,  0.00967L, 720.0L, 5.04L,
      125.6L,     0.0047L,  12.25L, 999.96L, 1.2345e3L, 47.1L,    4.7e6L, 1.0L / 87};
  std::array<long double, 64> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const long double scale[] = {1.0L, 1e-4L, 1e3L, -1.0L};
    values[i] = kBase[i % kBase.size()] * scale[i / kBase.size()];
  }
  return values;
}();
static_assert(kValues.size() == 64);
constexpr std::size_t kIndexMask = 63;

void BM_FormatWithSIPrefix(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QzStrings::FormatWithSIPrefix("0.00", kValues[i++ & kIndexMask]));
  }
}
BENCHMARK(BM_FormatWithSIPrefix);

void BM_FormatFixed(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QzStrings::FormatFixed(kValues[i++ & kIndexMask], 1));
  }
}
BENCHMARK(BM_FormatFixed);

void BM_RoundToESeries(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QzStrings::RoundToESeries(24, kValues[i++ & kIndexMask]));
  }
}
BENCHMARK(BM_RoundToESeries);

// The reference: glibc's printf of the same values into a std::string, as a caller would.
void BM_SnprintfReference(benchmark::State& state) {
  std::size_t i = 0;
  char text[64];
  for (auto _ : state) {
    const int length = std::snprintf(text, sizeof text, "%.2Lf", kValues[i++ & kIndexMask]);
    benchmark::DoNotOptimize(std::string(text, static_cast<std::size_t>(length)));
  }
}
BENCHMARK(BM_SnprintfReference);

// The slow end: the yotta row's thousands of digits and a five-thousand-digit fixed text.
void BM_FormatWithSIPrefixLargest(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(QzStrings::FormatWithSIPrefix("0.00", 1.1e4932L));
  }
}
BENCHMARK(BM_FormatWithSIPrefixLargest);

void BM_FormatFixedLargest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QzStrings::FormatFixed(1.1e4932L, 3));
}
BENCHMARK(BM_FormatFixedLargest);

void BM_RoundToESeriesLargest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QzStrings::RoundToESeries(24, 1.1e4932L));
}
BENCHMARK(BM_RoundToESeriesLargest);

// Keeps each benchmark's ns per call to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs stay plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // One figure per benchmark: the run itself, or the median when repetitions are asked for.
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        figures_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                run.GetAdjustedCPUTime()};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const auto reference = figures_.find("BM_SnprintfReference");
    if (reference == figures_.end() || reference->second.cpu <= 0) return;
    std::printf("\nns per call (real / CPU), and CPU time against snprintf(\"%%.2Lf\"):\n");
    for (const char* name :
         {"BM_FormatWithSIPrefix", "BM_FormatFixed", "BM_RoundToESeries", "BM_SnprintfReference"}) {
      const auto found = figures_.find(name);
      if (found == figures_.end()) continue;
      std::printf("  %-22s %8.1f / %8.1f ns  %5.2f x snprintf\n", name, found->second.real,
                  found->second.cpu, found->second.cpu / reference->second.cpu);
    }
  }

 private:
  struct Figure {
    double real;
    double cpu;
  };
  std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
