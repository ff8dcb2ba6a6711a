// SPDX-License-Identifier: MIT
// Our formatter against the C library's snprintf, conversion by conversion, each
// over the same fixed set of values, and for the real conversions also against
// std::to_chars, {fmt} and double-conversion with the same precision (which round
// the binary value half to even, not by the shop's rule: they are yardsticks of
// speed only). The benchmark names pair up as format/X with snprintf/X, to_chars/X,
// fmt/X and double_conversion/X; scripts/bench.sh prints their ratios. The integer
// conversions are paired with std::to_chars and {fmt} too, and conversion/X formats
// the conversion of format/X parsed beforehand, as the kit's stages pass it.
#include <benchmark/benchmark.h>

#include <double-conversion/double-conversion.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>

#include "numtext/format.h"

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
constexpr std::array<std::uint16_t, 8> kUnsignedShorts = {6, 0, 65535, 32768, 120, 1999, 45, 7};
// Reals whose fixed text with 70 decimals is longer than the formatter's stage.
constexpr std::array kLongFixedReals = {0.1875, 0.045, 1234.5678, 3.141592653589793};

// What a printf-family function takes for each of our argument types.
int widened(std::int16_t v) {
  return v;
}
long widened(std::int32_t v) {
  return v;
}
unsigned widened(std::uint16_t v) {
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
      const numtext::FormatResult r = numtext::format(out, numtext::runtime_format(fmt), v);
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

// The same conversion parsed beforehand, with no format text to read.
template <class T, std::size_t N>
void ours_parsed(benchmark::State& state, const char* fmt, const std::array<T, N>& values) {
  std::size_t end = 1;
  numtext::Conversion conv;
  numtext::read_conversion(fmt, end, conv);
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      const numtext::FormatResult r = numtext::format_to(out, conv, numtext::make_arg(v));
      benchmark::DoNotOptimize(r);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

// std::to_chars of an integer is inline: out of line here, so that callgrind can
// count its instructions per call as it counts ours.
template <class T>
[[gnu::noinline]] char* integer_to_chars(char* first, char* last, T v) {
  return std::to_chars(first, last, v).ptr;
}

template <class T, std::size_t N>
void standard_integer_to_chars(benchmark::State& state, const std::array<T, N>& values) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      benchmark::DoNotOptimize(integer_to_chars(out.data(), out.data() + out.size(), v));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <class T, std::size_t N>
void fmt_integer(benchmark::State& state, const std::array<T, N>& values) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      benchmark::DoNotOptimize(fmt::format_to_n(out.data(), out.size(), "{}", v).size);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

// One call as a program writes it, each out of line so that callgrind counts its call
// site with it (the arguments passed, the result returned): ours with the format a
// literal, ours from a format text known only at run time, and {fmt} with its format
// compiled.
[[gnu::noinline]] numtext::FormatResult literal_d(std::span<char> out, std::int16_t v) noexcept {
  return numtext::format(out, "%d", v);
}
[[gnu::noinline]] numtext::FormatResult literal_ld(std::span<char> out, std::int32_t v) noexcept {
  return numtext::format(out, "%ld", v);
}
[[gnu::noinline]] numtext::FormatResult literal_u(std::span<char> out, std::uint16_t v) noexcept {
  return numtext::format(out, "%u", v);
}
[[gnu::noinline]] numtext::FormatResult literal_4f(std::span<char> out, double v) noexcept {
  return numtext::format(out, "%.4f", v);
}
[[gnu::noinline]] numtext::FormatResult literal_10lf(std::span<char> out, double v) noexcept {
  return numtext::format(out, "%.10lf", v);
}
[[gnu::noinline]] numtext::FormatResult literal_e(std::span<char> out, double v) noexcept {
  return numtext::format(out, "%e", v);
}
[[gnu::noinline]] numtext::FormatResult literal_g(std::span<char> out, double v) noexcept {
  return numtext::format(out, "%g", v);
}
template <class T>
[[gnu::noinline]] numtext::FormatResult from_text(std::span<char> out, std::string_view fmt,
                                                  T v) noexcept {
  return numtext::format(out, numtext::runtime_format(fmt), v);
}
// {fmt} at its fastest: the format compiled, into a buffer that has room.
template <class T>
[[gnu::noinline]] char* fmt_compiled(std::span<char> out, T v) {
  return fmt::format_to(out.data(), FMT_COMPILE("{}"), v);
}

template <class T, std::size_t N, class Call>
void calls(benchmark::State& state, Call call, const std::array<T, N>& values) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const T v : values) {
      benchmark::DoNotOptimize(call(out, v));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <class T, std::size_t N>
void register_calls(const char* fmt, numtext::FormatResult (*literal)(std::span<char>, T),
                    const std::array<T, N>& values) {
  const std::string name(fmt);
  benchmark::RegisterBenchmark(("call/literal/" + name).c_str(), calls<T, N, decltype(literal)>,
                               literal, values);
  const auto text = [fmt = std::string_view(fmt)](std::span<char> out, T v) {
    return from_text(out, fmt, v);
  };
  benchmark::RegisterBenchmark(("call/text/" + name).c_str(), calls<T, N, decltype(text)>, text,
                               values);
  if constexpr (std::is_integral_v<T>) {
    const auto compiled = [](std::span<char> out, T v) { return fmt_compiled(out, v); };
    benchmark::RegisterBenchmark(("call/fmt_compiled/" + name).c_str(),
                                 calls<T, N, decltype(compiled)>, compiled, values);
  }
}

// A real conversion as the other libraries name it.
struct RealCase {
  const char* fmt;             // ours and snprintf's
  std::chars_format to_chars;  // to_chars' style
  const char* fmt_library;     // {fmt}'s replacement field
  int precision;
};

template <class Write>
void each_real(benchmark::State& state, Write write) {
  std::array<char, 128> out;
  for (auto _ : state) {
    for (const double v : kReals) {
      benchmark::DoNotOptimize(write(out, v));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kReals.size()));
}

void standard_to_chars(benchmark::State& state, RealCase c) {
  each_real(state, [c](std::array<char, 128>& out, double v) {
    return std::to_chars(out.data(), out.data() + out.size(), v, c.to_chars, c.precision).ptr;
  });
}

void fmt_library(benchmark::State& state, RealCase c) {
  each_real(state, [c](std::array<char, 128>& out, double v) {
    return fmt::format_to_n(out.data(), out.size(), fmt::runtime(c.fmt_library), v).size;
  });
}

void double_conversion_library(benchmark::State& state, RealCase c) {
  using double_conversion::DoubleToStringConverter;
  const DoubleToStringConverter& converter = DoubleToStringConverter::EcmaScriptConverter();
  const char style = c.fmt[std::string_view(c.fmt).find_first_of("efg")];
  each_real(state, [&converter, c, style](std::array<char, 128>& out, double v) {
    double_conversion::StringBuilder builder(out.data(), static_cast<int>(out.size()));
    if (style == 'f') {
      converter.ToFixed(v, c.precision, &builder);
    } else if (style == 'e') {
      converter.ToExponential(v, c.precision, &builder);
    } else {
      converter.ToPrecision(v, c.precision, &builder);
    }
    return builder.position();
  });
}

template <class T, std::size_t N>
void register_pair(const char* fmt, const std::array<T, N>& values) {
  benchmark::RegisterBenchmark(("format/" + std::string(fmt)).c_str(), ours<T, N>, fmt, values);
  benchmark::RegisterBenchmark(("conversion/" + std::string(fmt)).c_str(), ours_parsed<T, N>, fmt,
                               values);
  benchmark::RegisterBenchmark(("snprintf/" + std::string(fmt)).c_str(), c_library<T, N>, fmt,
                               values);
}

template <class T, std::size_t N>
void register_integer(const char* fmt, const std::array<T, N>& values) {
  register_pair(fmt, values);
  const std::string name(fmt);
  benchmark::RegisterBenchmark(("to_chars/" + name).c_str(), standard_integer_to_chars<T, N>,
                               values);
  benchmark::RegisterBenchmark(("fmt/" + name).c_str(), fmt_integer<T, N>, values);
}

void register_real(const RealCase& c) {
  register_pair(c.fmt, kReals);
  const std::string name(c.fmt);
  benchmark::RegisterBenchmark(("to_chars/" + name).c_str(), standard_to_chars, c);
  benchmark::RegisterBenchmark(("fmt/" + name).c_str(), fmt_library, c);
  benchmark::RegisterBenchmark(("double_conversion/" + name).c_str(), double_conversion_library, c);
}

const bool registered = [] {
  register_real({"%.4f", std::chars_format::fixed, "{:.4f}", 4});
  register_real({"%.10lf", std::chars_format::fixed, "{:.10f}", 10});
  register_real({"%e", std::chars_format::scientific, "{:e}", 6});
  register_real({"%g", std::chars_format::general, "{:g}", 6});
  register_integer("%d", kShorts);
  register_integer("%ld", kLongs);
  register_integer("%u", kUnsignedShorts);
  // A fixed text longer than the stage: 70 decimals.
  register_pair("%.70f", kLongFixedReals);
  register_calls("%d", literal_d, kShorts);
  register_calls("%ld", literal_ld, kLongs);
  register_calls("%u", literal_u, kUnsignedShorts);
  register_calls("%.4f", literal_4f, kReals);
  register_calls("%.10lf", literal_10lf, kReals);
  register_calls("%e", literal_e, kReals);
  register_calls("%g", literal_g, kReals);
  return true;
}();

}  // namespace
