// SPDX-License-Identifier: MIT
// Our reply scanner against sscanf on the same replies, format by format, and one
// reply at a time against strtod and fast_float. The benchmark names pair up as
// scan/X and sscanf/X; scripts/bench.sh prints their ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fast_float/fast_float.h>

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

// One reply at a time, as a question reads it, against the C library's strtod and
// fast_float on the same text: a plain decimal (to an inch question, and to one
// with no unit), a fraction, a mixed number and a length with a unit (to an inch question). The
// peers read only the number's front of "3/16" and "4.76 mm" ("3" and "4.76"): for those two they
// are a floor, not the same work. Ours is counted per call, the question's unit given as
// its text (read_value), and as the kit reads it, classified once for the question.
// scripts/bench.sh counts the instructions of each call.
struct Reply {
  const char* name;
  const char* text;
  const char* unit;
};

constexpr std::array<Reply, 5> kOneReply = {{
    {"decimal", "0.1875", "in"},
    {"decimal_no_unit", "0.1875", ""},
    {"fraction", "3/16", "in"},
    {"mixed", "1 1/2", "in"},
    {"unit", "4.76 mm", "in"},
}};

// Replies the direct way leaves to the full reading, to an inch question: what the
// direct way costs a reply it does not take.
constexpr std::array<Reply, 4> kDeclinedReplies = {{
    {"exponent", "12.5e3", "in"},
    {"comma", "1,5", "in"},
    {"spaced_fraction", "3 / 16", "in"},
    {"other_word", "5 furlongs", "in"},
}};

// One reply read into a double (ours) or a float, each rounded once to its type.
template <class Real>
void reply_read(benchmark::State& state, Reply reply) {
  Real value = 0;
  const std::string_view text = reply.text;
  const std::string_view unit = reply.unit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    const int n = numtext::read_value(text, numtext::scan_target(&value), unit);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(value);
  }
}

// One reply read as the kit reads a question's replies: the question's unit classified
// once, before the replies, however often the question is asked again.
void reply_asked(benchmark::State& state, Reply reply) {
  double value = 0;
  const std::string_view text = reply.text;
  const numtext::ClassifiedContext context =
      numtext::classified_context({.unit = reply.unit, .shown = {}});
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    const numtext::Reading reading =
        numtext::read_reply(text, numtext::scan_target(&value), context);
    benchmark::DoNotOptimize(reading.result);
    benchmark::DoNotOptimize(value);
  }
}

void reply_strtod(benchmark::State& state, Reply reply) {
  const char* text = reply.text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}

// Out of line, so that callgrind counts its calls as it counts the others'.
[[gnu::noinline]] double fast_float_read(const char* text, std::size_t size) {
  double value = 0;
  fast_float::from_chars(text, text + size, value);
  return value;
}

void reply_fast_float(benchmark::State& state, Reply reply) {
  const char* text = reply.text;
  const std::size_t size = std::strlen(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    const double value = fast_float_read(text, size);
    benchmark::DoNotOptimize(value);
  }
}

const bool one_reply_registered = [] {
  for (const Reply& reply : kOneReply) {
    const std::string name = reply.name;
    benchmark::RegisterBenchmark(("reply/ours/" + name).c_str(), reply_read<double>, reply);
    benchmark::RegisterBenchmark(("reply/float/" + name).c_str(), reply_read<float>, reply);
    benchmark::RegisterBenchmark(("reply/asked/" + name).c_str(), reply_asked, reply);
    benchmark::RegisterBenchmark(("reply/strtod/" + name).c_str(), reply_strtod, reply);
    benchmark::RegisterBenchmark(("reply/fast_float/" + name).c_str(), reply_fast_float, reply);
  }
  for (const Reply& reply : kDeclinedReplies) {
    benchmark::RegisterBenchmark(("reply/ours/" + std::string(reply.name)).c_str(),
                                 reply_read<double>, reply);
  }
  return true;
}();

}  // namespace
