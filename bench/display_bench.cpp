// SPDX-License-Identifier: MIT
// The value display: the decimal-place search and a whole `vpr`, for a typical
// value and for the values that work them hardest. What `vpr` writes goes to
// /dev/null; each call still writes and flushes it, as on the console. The text of
// a display without the write is timed on its own (vpr_text/...), and one
// formatter call of the same value beside it, the yardstick of both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <span>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"
#include "numtext/format.h"

namespace {

// Sends standard output to /dev/null for the benchmark's lifetime; the benchmark's
// own report, written between benchmarks, goes where it always goes.
class OutputToNull {
 public:
  OutputToNull() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
  }
  ~OutputToNull() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  OutputToNull(const OutputToNull&) = delete;
  OutputToNull& operator=(const OutputToNull&) = delete;

 private:
  int saved_;
};

const double kTypical = 0.1875;  // read back at 4 decimals
// Read back by no count, so every count is tried and 10 decimals shown: 40
// characters once grouped.
const double kBig = 1.2345678901234567e21;

void ndp_typical(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(dialog::ndp(&kTypical, "lf"));
}
void ndp_worst(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(dialog::ndp(&kBig, "lf"));
}

void vpr_typical(benchmark::State& state) {
  const OutputToNull quiet;
  for (auto _ : state)
    dialog::vpr("", &kTypical, "lf");
}
// The decimal search, then the grouping of a 40-character text.
void vpr_grouping_worst(benchmark::State& state) {
  const OutputToNull quiet;
  for (auto _ : state)
    dialog::vpr("", &kBig, "lf");
}
// The decimal search, then the engineering rewrite of the largest double.
void vpr_engineering_worst(benchmark::State& state) {
  const OutputToNull quiet;
  const double largest = DBL_MAX;
  for (auto _ : state)
    dialog::vpr("", &largest, "le");
}
void vpr_integer(benchmark::State& state) {
  const OutputToNull quiet;
  const std::int32_t value = -2147483647;
  for (auto _ : state)
    dialog::vpr("", &value, "ld");
}

// What vpr computes before its write: the reading of its format and the display's
// text. Not inlined, so that the instruction counts can name it.
[[gnu::noinline]] dialog::detail::RenderedValue display_text(
    std::span<char, dialog::detail::kOutTextSize> out, const double& value, const char* fmt) {
  return dialog::detail::render_value(out, dialog::read_format(fmt), &value);
}
void vpr_text(benchmark::State& state, double value, const char* fmt) {
  char out[dialog::detail::kOutTextSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(display_text(out, value, fmt));
    benchmark::ClobberMemory();
  }
}
void format_typical(benchmark::State& state) {
  char out[64];
  for (auto _ : state) {
    // From its format text, the yardstick the display's figures are counted in.
    benchmark::DoNotOptimize(numtext::format(out, numtext::runtime_format("%.4lf"), kTypical));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(format_typical)->Name("format/typical");
BENCHMARK_CAPTURE(vpr_text, typical, kTypical, "lf")->Name("vpr_text/typical");
BENCHMARK_CAPTURE(vpr_text, grouping_worst, kBig, "lf")->Name("vpr_text/grouping_worst");
BENCHMARK(ndp_typical)->Name("ndp/typical");
BENCHMARK(ndp_worst)->Name("ndp/worst");
BENCHMARK(vpr_typical)->Name("vpr/typical");
BENCHMARK(vpr_grouping_worst)->Name("vpr/grouping_worst");
BENCHMARK(vpr_engineering_worst)->Name("vpr/engineering_worst");
BENCHMARK(vpr_integer)->Name("vpr/integer");

}  // namespace
