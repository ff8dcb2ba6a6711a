// Our formatter against the C library's snprintf, conversion by conversion, each
// over the same fixed set of values. The benchmark names pair up as format/X and
// snprintf/X; scripts/bench.sh prints their ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/format.h"

namespace {

// Dimensions and results the shop sees, ties of the rounding rule, and a few values
// far from 1, among them the bore at 2 sides.
constexpr std::array kReals = {
    0.1875, 0.045,   0.195767719504519, 3.141592653589793, 1234.5678,          1.5e-5,
    2.675,  -0.5772, 6.02214076e23,     40813757174625.04, 1.0000152587890625, 0.03125,
};
constexpr std::array<std::int16_t, 8> kShorts = {6, -6, 0, 32767, -32768, 120, 1999, -45};
constexpr std::array<std::int32_t, 8> kLongs = {6,           -6,     0,    2147483647,
                                                -2147483647, 120000, 1999, -4500000};

// What a printf-family function takes for each of our argument types.
int widened(std::int16_t v) {
  return v;
}
long widened(std::int32_t v) {
  return v;
}
double widened(double v) {
  return v;
}

template <class T, std::size_t N>
void ours(benchmark::State& state, const char* fmt, const std::array<T, N>& values) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      const console::FormatResult r = console::format(out, fmt, v);
      benchmark::DoNotOptimize(r);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <class T, std::size_t N>
void c_library(benchmark::State& state, const char* fmt, const std::array<T, N>& values) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      const int n = std::snprintf(out.data(), out.size(), fmt, widened(v));
      benchmark::DoNotOptimize(n);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <class T, std::size_t N>
void register_pair(const char* fmt, const std::array<T, N>& values) {
  benchmark::RegisterBenchmark(("format/" + std::string(fmt)).c_str(), ours<T, N>, fmt, values);
  benchmark::RegisterBenchmark(("snprintf/" + std::string(fmt)).c_str(), c_library<T, N>, fmt,
                               values);
}

const bool registered = [] {
  register_pair("%.4f", kReals);
  register_pair("%.10lf", kReals);
  register_pair("%e", kReals);
  register_pair("%g", kReals);
  register_pair("%d", kShorts);
  register_pair("%ld", kLongs);
  return true;
}();

}  // namespace
