// SPDX-License-Identifier: MIT
// The formatter's real conversions against the exact-decimal model of the rule
// (tests/support/exact_decimal.h): the first text that differs is a failure. The
// model gives the number's text; the sign, the flags and the width are laid out
// here as the C standard lays them out.
//
// Input: a value mode (1 byte), the value (8 bytes), a conversion and flags byte,
// a precision byte (0xC0 and above: none) and a width byte (its top bit: an 'l'). Mode 0 takes the
// 8 bytes as the double's bits; mode 1 builds a short decimal (a 32-bit numerator over a power of
// ten) and steps a few ulps from it, where the rounding ties are.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "numtext/format.h"
#include "tests/support/exact_decimal.h"

namespace {

double value_from(fuzz::InputReader& in) {
  const std::uint8_t mode = in.byte();
  const auto bits = in.take<std::uint64_t>();
  if (mode % 2 == 0) return std::bit_cast<double>(bits);
  const auto numerator = static_cast<double>(static_cast<std::uint32_t>(bits));
  double value = numerator / std::pow(10.0, static_cast<int>((bits >> 32) % 23));
  const int ulps = static_cast<int>((bits >> 40) % 7) - 3;
  for (int i = 0; i < std::abs(ulps); ++i)
    value = std::nextafter(value, ulps < 0 ? 0.0 : INFINITY);
  return (bits >> 63) != 0 ? -value : value;
}

struct Layout {
  bool left = false;   // -
  bool plus = false;   // +
  bool space = false;  // ' '
  bool zero = false;   // 0
  bool has_precision = false;
  int width = 0;
};

std::string format_text(const Layout& layout, const oracle::RealFormat& real, bool long_prefix) {
  std::string fmt = "%";
  if (layout.left) fmt += '-';
  if (layout.plus) fmt += '+';
  if (layout.space) fmt += ' ';
  if (layout.zero) fmt += '0';
  if (real.alternate) fmt += '#';
  if (layout.width > 0) fmt += std::to_string(layout.width);
  if (layout.has_precision) fmt += "." + std::to_string(real.precision);
  if (long_prefix) fmt += 'l';
  return fmt + real.conversion;
}

// The model's text of the magnitude with the value's sign, then padding to the width: zeros after
// the sign with '0' (unless '-'), blanks after the text with '-', blanks before it otherwise.
std::string laid_out(const Layout& layout, double value, std::string digits) {
  std::string sign;
  if (std::signbit(value) && value != 0) {
    sign = "-";
  } else if (layout.plus) {
    sign = "+";
  } else if (layout.space) {
    sign = " ";
  }
  const std::size_t width = static_cast<std::size_t>(layout.width);
  const std::size_t length = sign.size() + digits.size();
  if (length >= width) return sign + digits;
  const std::string padding(width - length, layout.zero && !layout.left ? '0' : ' ');
  if (layout.left) return sign + digits + padding;
  if (layout.zero) return sign + padding + digits;
  return padding + sign + digits;
}

void report_and_abort(const std::string& fmt, double value, const std::string& ours,
                      const std::string& expected) {
  std::fprintf(stderr, "format %s of %a (%.17g)\n  formatter: \"%s\"\n  model:     \"%s\"\n",
               fmt.c_str(), value, value, ours.c_str(), expected.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const double value = value_from(in);
  if (!std::isfinite(value)) return 0;  // the model covers finite values only

  static constexpr char kConversions[] = {'e', 'E', 'f', 'F', 'g', 'G'};
  const std::uint8_t conversion_and_flags = in.byte();
  oracle::RealFormat real{kConversions[conversion_and_flags % 6], 6,
                          (conversion_and_flags & 0x08) != 0};
  Layout layout{.left = (conversion_and_flags & 0x10) != 0,
                .plus = (conversion_and_flags & 0x20) != 0,
                .space = (conversion_and_flags & 0x40) != 0,
                .zero = (conversion_and_flags & 0x80) != 0};
  const std::uint8_t precision = in.byte();
  layout.has_precision = precision < 0xC0;  // else the default of 6
  if (layout.has_precision) real.precision = precision % 48;
  const std::uint8_t width = in.byte();
  layout.width = width % 64;
  const bool long_prefix = (width & 0x80) != 0;

  // %f of a huge value is hundreds of digits: the model is slow there, not wrong.
  if ((real.conversion | 0x20) == 'f' && std::fabs(value) > 1e60) return 0;

  const std::string fmt = format_text(layout, real, long_prefix);
  char out[512];
  const numtext::FormatResult r = numtext::format(out, numtext::runtime_format(fmt), value);
  const std::string expected = laid_out(layout, value, oracle::real_text(std::fabs(value), real));
  const std::string ours = r ? std::string(out, r.size) : "(refused)";
  if (ours != expected) report_and_abort(fmt, value, ours, expected);
  return 0;
}
