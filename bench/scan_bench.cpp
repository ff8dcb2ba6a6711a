// Our reply scanner against sscanf on the same replies, format by format. The
// benchmark names pair up as scan/X and sscanf/X; scripts/bench.sh prints their
// ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "numtext/scan.h"

namespace {

// Typical replies, a long one, a blank-led one and one that is no number.
constexpr std::array<const char*, 8> kReplies = {
    "6", "0.1875", "0.045", "  -12.5e3", "1.0000152587890625", "32767", "8 sides", "abc",
};

template <class Ours, class Theirs>
void ours(benchmark::State& state, const char* fmt) {
  std::array<std::string_view, kReplies.size()> replies;
  for (std::size_t i = 0; i < replies.size(); ++i)
    replies[i] = kReplies[i];
  Ours value{};
  for (auto _ : state) {
    for (const std::string_view reply : replies) {
      const int n = numtext::scan(reply, fmt, numtext::scan_target(&value));
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kReplies.size()));
}

template <class Ours, class Theirs>
void c_library(benchmark::State& state, const char* fmt) {
  Theirs value{};
  for (auto _ : state) {
    for (const char* reply : kReplies) {
      const int n = std::sscanf(reply, fmt, &value);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kReplies.size()));
}

// `Ours` is the target in the shop's widths, `Theirs` what sscanf stores for `fmt`.
template <class Ours, class Theirs>
void register_pair(const char* fmt) {
  benchmark::RegisterBenchmark(("scan/" + std::string(fmt)).c_str(), ours<Ours, Theirs>, fmt);
  benchmark::RegisterBenchmark(("sscanf/" + std::string(fmt)).c_str(), c_library<Ours, Theirs>,
                               fmt);
}

const bool registered = [] {
  register_pair<std::int16_t, short>("%hd");
  register_pair<std::int32_t, long>("%ld");
  register_pair<float, float>("%f");
  register_pair<double, double>("%lf");
  return true;
}();

}  // namespace
