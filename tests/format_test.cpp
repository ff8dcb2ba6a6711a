// SPDX-License-Identifier: MIT
// Number texts: the shop's rounding rule, the C layout of each conversion, type
// checking, and the bounds of the caller's buffer. Expected texts are worked by hand
// from the exact binary values (quoted where they matter) and the rule's two steps.
#include "numtext/format.h"

#include "numtext/format_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace numtext {
namespace {

struct Formatted {
  std::string text;
  FormatResult result;
};

Formatted run(std::string_view fmt, const std::vector<Arg>& args) {
  std::array<char, 8192> buffer;
  buffer.fill('#');
  const FormatResult result = format_to(buffer, fmt, args);
  return {std::string(buffer.data()), result};
}

std::string text_of(std::string_view fmt, const Arg& arg) {
  const Formatted f = run(fmt, {arg});
  EXPECT_EQ(f.result.error, FormatError::none) << fmt;
  EXPECT_EQ(f.result.size, f.text.size()) << fmt;
  return f.text;
}

struct Case {
  const char* fmt;
  Arg arg;
  const char* expected;
};

void expect_texts(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(text_of(c.fmt, c.arg), c.expected) << "format " << c.fmt;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Rows where the C library's correctly rounded, ties-to-even text is not the shop's.
TEST(RealRounding, ShopRuleWhereTheCLibraryDiffers) {
  expect_texts({
      {"%.2f", make_arg(0.125), "0.13"},
      {"%.4f", make_arg(0.03125), "0.0313"},
      {"%.2f", make_arg(2.675), "2.68"},  // 2.67499999999999982236431605997495353221893310546875
      {"%.20f", make_arg(0.1), "0.10000000000000000000"},
      {"%.1f", make_arg(-0.0), "0.0"},
      {"%.0f", make_arg(2.5), "3"},
      {"%12.4g", make_arg(12345.0), "   1.235e+04"},
      {"%.2f", make_arg(1.005), "1.01"},  // 1.00499999999999989341858963598497211933135986328125
      {"%.0f", make_arg(0.5), "1"},
      {"%.0f", make_arg(-2.5), "-3"},
      {"%.3e", make_arg(1234.5), "1.235e+03"},
      // 1e23 is 99999999999999991611392: 16 digits, then zeros.
      {"%.0f", make_arg(1e23), "99999999999999990000000"},
  });
}

// The first rounding is decided on the exact value, once.
TEST(RealRounding, SixteenDigitsOfTheExactValue) {
  expect_texts({
      // 0.57720000000000004903: a 17-digit text rounded again would end in 1.
      {"%.16f", make_arg(0.5772), "0.5772000000000000"},
      // 1 + 2^-16 is exactly 1.0000152587890625, a tie in the 17th digit: rounds up.
      {"%.15e", make_arg(1.0000152587890625), "1.000015258789063e+00"},
      {"%.16f", make_arg(1.0000152587890625), "1.0000152587890630"},
      // 0.1 + 0.2 is 0.3000000000000000444: the digits past the 16th are zeros.
      {"%.17f", make_arg(0.1 + 0.2), "0.30000000000000000"},
      {"%.16e", make_arg(0.1), "1.0000000000000000e-01"},
      // 0.49999999999999994449: 16 digits 4999999999999999, so no rounding up to 1.
      {"%.0f", make_arg(0.49999999999999994), "0"},
      {"%.15f", make_arg(0.49999999999999994), "0.500000000000000"},
      // A float is its widened double, 0.100000001490116119384765625.
      {"%.10f", make_arg(0.1f), "0.1000000015"},
      {"%.20f", make_arg(0.1f), "0.10000000149011610000"},
      // The subnormal 1e-308 is 9.99999999999999909e-309.
      {"%.15e", make_arg(1e-308), "9.999999999999999e-309"},
      {"%e", make_arg(1e-308), "1.000000e-308"},
      {"%.15e", make_arg(DBL_MAX), "1.797693134862316e+308"},
      {"%.3e", make_arg(DBL_MIN), "2.225e-308"},
      {"%e", make_arg(DBL_TRUE_MIN), "4.940656e-324"},
  });
}

TEST(RealRounding, CarriesThroughEveryDigit) {
  expect_texts({
      {"%.3f", make_arg(9.9996), "10.000"},
      {"%.3e", make_arg(9.9996), "1.000e+01"},
      {"%5.1f", make_arg(9.96), " 10.0"},
      {"%.0f", make_arg(99.5), "100"},
      {"%.2f", make_arg(-0.999), "-1.00"},
      {"%.4g", make_arg(9.99996), "10"},
      {"%#.4g", make_arg(9.99996), "10.00"},
      {"%.3g", make_arg(999.5), "1e+03"},
      {"%.1e", make_arg(9.96e99), "1.0e+100"},
  });
}

TEST(RealRounding, ValuesBelowThePrecision) {
  expect_texts({
      {"%.1f", make_arg(-0.01), "-0.0"},  // a negative value keeps its minus
      {"%.2f", make_arg(0.004), "0.00"},
      {"%.2f", make_arg(0.005), "0.01"},  // 0.005000000000000000104
      {"%.3f", make_arg(0.0004), "0.000"},
      {"%.0f", make_arg(0.3), "0"},
      {"%f", make_arg(1e-300), "0.000000"},
      {"%+.1f", make_arg(-0.0), "+0.0"},
  });
}

TEST(RealLayout, FixedWritesEveryIntegerDigit) {
  expect_texts({
      {"%f", make_arg(1.5), "1.500000"},
      {"%.4f", make_arg(4.08e13), "40800000000000.0000"},
      // 2^70 is 1180591620717411303424: 16 digits, then zeros.
      {"%.1f", make_arg(std::ldexp(1.0, 70)), "1180591620717411000000.0"},
      {"%.0f", make_arg(123.0), "123"},
      {"%#.0f", make_arg(3.0), "3."},
      {"%F", make_arg(0.25), "0.250000"},
  });
  // 1e300 is 1.00000000000000005250e300: one, then 300 zeros.
  EXPECT_EQ(text_of("%.4f", make_arg(1e300)), "1" + std::string(300, '0') + ".0000");
}

TEST(RealLayout, ExponentForm) {
  expect_texts({
      {"%e", make_arg(15000.0), "1.500000e+04"},
      {"%.1e", make_arg(15000.0), "1.5e+04"},
      {"%E", make_arg(1e100), "1.000000E+100"},
      {"%e", make_arg(0.0), "0.000000e+00"},
      {"%.0e", make_arg(5.0), "5e+00"},
      {"%#.0e", make_arg(3.0), "3.e+00"},
      {"%.2e", make_arg(-0.000123456), "-1.23e-04"},
      {"%.20e", make_arg(1.0 / 3.0), "3.33333333333333300000e-01"},
  });
}

TEST(RealLayout, GeneralChoosesStyleAndDropsZeros) {
  expect_texts({
      {"%g", make_arg(100000.0), "100000"},
      {"%g", make_arg(1000000.0), "1e+06"},
      {"%g", make_arg(123456789.0), "1.23457e+08"},
      {"%g", make_arg(0.0001234), "0.0001234"},
      {"%g", make_arg(0.00001234), "1.234e-05"},
      {"%g", make_arg(0.0001), "0.0001"},
      {"%g", make_arg(0.0), "0"},
      {"%#g", make_arg(0.0), "0.00000"},
      {"%g", make_arg(1.5), "1.5"},
      {"%#g", make_arg(1.0), "1.00000"},
      {"%.0g", make_arg(25.0), "3e+01"},
      {"%.1g", make_arg(0.25), "0.3"},
      {"%G", make_arg(1e-10), "1E-10"},
      {"%.17g", make_arg(0.1), "0.1"},
      {"%#.17g", make_arg(0.1), "0.10000000000000000"},
      {"%.3g", make_arg(100.0), "100"},
      {"%10.3g|", make_arg(-1234.0), " -1.23e+03|"},
  });
}

TEST(RealLayout, FlagsAndWidth) {
  expect_texts({
      {"%+.2f", make_arg(1.0), "+1.00"},
      {"% .2f", make_arg(1.0), " 1.00"},
      {"%+ .2f", make_arg(1.0), "+1.00"},
      {"% .2f", make_arg(-1.0), "-1.00"},
      {"%-8.2f|", make_arg(1.0), "1.00    |"},
      {"%8.2f", make_arg(-1.0), "   -1.00"},
      {"%08.2f", make_arg(-1.5), "-0001.50"},
      {"%-08.2f|", make_arg(1.5), "1.50    |"},
      {"%+012.3e", make_arg(1234.5), "+001.235e+03"},
      {"%3.1f", make_arg(123.25), "123.3"},
  });
}

TEST(RealLayout, InfinityAndNan) {
  expect_texts({
      {"%f", make_arg(kInf), "inf"},
      {"%e", make_arg(-kInf), "-inf"},
      {"%+g", make_arg(kInf), "+inf"},
      {"%F", make_arg(kInf), "INF"},
      {"%G", make_arg(-kInf), "-INF"},
      // A NaN has no sign worth telling: none is written, whatever its sign bit and flags.
      {"%f", make_arg(kNan), "nan"},
      {"%f", make_arg(-kNan), "nan"},
      {"%+f", make_arg(kNan), "nan"},
      {"% f", make_arg(-kNan), "nan"},
      {"%+E", make_arg(-kNan), "NAN"},
      {"%06f", make_arg(-kInf), "  -inf"},
      {"%-6f|", make_arg(kNan), "nan   |"},
  });
}

TEST(Integers, WidthsAndSigns) {
  expect_texts({
      {"%d", make_arg(std::int16_t{-32768}), "-32768"},
      {"%hd", make_arg(std::int16_t{32767}), "32767"},
      {"%i", make_arg(std::int16_t{-1}), "-1"},
      {"%u", make_arg(std::uint16_t{65535}), "65535"},
      {"%hu", make_arg(std::uint16_t{0}), "0"},
      {"%ld", make_arg(std::int32_t{-2147483647 - 1}), "-2147483648"},
      {"%Ld", make_arg(std::int32_t{2147483647}), "2147483647"},
      {"%lu", make_arg(std::uint32_t{4294967295u}), "4294967295"},
      {"%li", make_arg(std::int32_t{0}), "0"},
  });
}

TEST(Integers, FlagsWidthAndPrecision) {
  expect_texts({
      {"%+d", make_arg(std::int16_t{5}), "+5"},
      {"% d", make_arg(std::int16_t{5}), " 5"},
      {"%+u", make_arg(std::uint16_t{5}), "5"},  // unsigned has no sign
      {"%6d", make_arg(std::int16_t{-12}), "   -12"},
      {"%-6d|", make_arg(std::int16_t{-12}), "-12   |"},
      {"%06d", make_arg(std::int16_t{-12}), "-00012"},
      {"%-06d|", make_arg(std::int16_t{12}), "12    |"},
      {"%.4d", make_arg(std::int16_t{-12}), "-0012"},
      {"%06.3d", make_arg(std::int16_t{12}), "   012"},  // 0 gives way to a precision
      {"%.0d", make_arg(std::int16_t{0}), ""},
      {"%3.0d|", make_arg(std::int16_t{0}), "   |"},
      {"%+.0d", make_arg(std::int16_t{0}), "+"},
      {"%.0d", make_arg(std::int16_t{7}), "7"},
      {"%012ld", make_arg(std::int32_t{-2147483647 - 1}), "-02147483648"},
      {"%2lu", make_arg(std::uint32_t{4294967295u}), "4294967295"},
  });
}

TEST(CharactersAndTexts, LayoutAndPrecision) {
  expect_texts({
      {"%c", make_arg('x'), "x"},
      {"%3c", make_arg('x'), "  x"},
      {"%-3c|", make_arg('x'), "x  |"},
      {"%s", make_arg("abc"), "abc"},
      {"%5s", make_arg("abc"), "  abc"},
      {"%-5s|", make_arg("abc"), "abc  |"},
      {"%.2s", make_arg("abc"), "ab"},
      {"%.5s", make_arg("abc"), "abc"},
      {"%5.1s", make_arg("abc"), "    a"},
      {"%s", make_arg(""), ""},
  });
  EXPECT_EQ(run("100%% of %s%%", {make_arg("it")}).text, "100% of it%");
  EXPECT_EQ(run("no conversions", {}).text, "no conversions");
  EXPECT_EQ(run("left over", {make_arg(1.0)}).text, "left over");  // extra args are fine
}

TEST(Errors, RefusedFormats) {
  const Arg integer = make_arg(std::int16_t{1});
  for (const char* fmt :
       {"%n",      "%*d",           "%.*d", "%p",  "%x",   "%X",   "%o",   "%a",
        "%A",      "%hhd",          "%lld", "%jd", "%zd",  "%td",  "%qd",  "%lc",
        "%hs",     "%Ls",           "%hf",  "%",   "abc%", "%5",   "%-",   "%4096d",
        "%.4096f", "%99999999999d", "%#d",  "%#u", "%05s", "%05c", "%.2c", "%5%",
        "%-%",     "%.1%",          "%l%",  "%k",  "%d%n"}) {
    const Formatted f = run(fmt, {integer, integer});
    EXPECT_EQ(f.result.error, FormatError::bad_format) << fmt;
    EXPECT_EQ(f.result.size, 0u) << fmt;
    EXPECT_EQ(f.text, "") << fmt;
  }
}

TEST(Errors, MismatchedArguments) {
  const struct {
    const char* fmt;
    Arg arg;
  } cases[] = {
      {"%d", make_arg(std::uint16_t{1})},
      {"%d", make_arg(std::int32_t{1})},
      {"%ld", make_arg(std::int16_t{1})},
      {"%lu", make_arg(std::uint16_t{1})},
      {"%u", make_arg(std::int16_t{1})},
      {"%u", make_arg(std::uint32_t{1})},
      {"%c", make_arg(std::int16_t{65})},
      {"%s", make_arg('a')},
      {"%f", make_arg(std::int32_t{1})},
      {"%d", make_arg(1.0)},
      {"%s", make_arg(1.0)},
      {"%lf", make_arg("1.0")},
  };
  for (const auto& c : cases) {
    const Formatted f = run(c.fmt, {c.arg});
    EXPECT_EQ(f.result.error, FormatError::arg_mismatch) << c.fmt;
    EXPECT_EQ(f.text, "") << c.fmt;
  }
}

TEST(Errors, MissingArgumentsAndOrderOfChecks) {
  EXPECT_EQ(run("%d", {}).result.error, FormatError::missing_arg);
  const Formatted two = run("abc %d %d", {make_arg(std::int16_t{1})});
  EXPECT_EQ(two.result.error, FormatError::missing_arg);
  EXPECT_EQ(two.text, "");  // the text written before the fault is withdrawn
  EXPECT_EQ(run("%%", {}).result.error, FormatError::none);
  // The format is checked before the argument that it would take.
  EXPECT_EQ(run("%q", {}).result.error, FormatError::bad_format);
  EXPECT_EQ(run("%hf", {make_arg(std::int16_t{1})}).result.error, FormatError::bad_format);
}

TEST(Errors, LargestFieldIsServed) {
  const Formatted wide = run("%4095d", {make_arg(std::int16_t{7})});
  ASSERT_EQ(wide.result.error, FormatError::none);
  EXPECT_EQ(wide.text, std::string(4094, ' ') + "7");
  const Formatted precise = run("%.4095f", {make_arg(0.5)});
  ASSERT_EQ(precise.result.error, FormatError::none);
  EXPECT_EQ(precise.text, "0.5" + std::string(4094, '0'));
}

TEST(Buffer, ExactFitAndOverflow) {
  // The buffer handed over is the first six characters; the rest must stay untouched.
  const auto attempt = [](std::string_view fmt, const Arg& arg, std::string& text) {
    std::array<char, 32> storage;
    storage.fill('#');
    const Arg args[] = {arg};
    const FormatResult result = format_to(std::span(storage).first(6), fmt, args);
    for (std::size_t i = 6; i < storage.size(); ++i)
      EXPECT_EQ(storage[i], '#') << fmt;
    text = storage.data();
    text.resize(std::min(text.size(), std::size_t{6}));
    return result;
  };
  std::string text;
  FormatResult r = attempt("%5d", make_arg(std::int16_t{12345}), text);
  EXPECT_EQ(r.error, FormatError::none);
  EXPECT_EQ(r.size, 5u);
  EXPECT_EQ(text, "12345");

  for (const char* fmt : {"%6d", "ab%4d", "%.4f", "%.4000f", "%e"}) {
    const Arg arg = fmt[1] == 'e' || fmt[1] == '.' ? make_arg(1e300) : make_arg(std::int16_t{1});
    r = attempt(fmt, arg, text);
    EXPECT_EQ(r.error, FormatError::too_long) << fmt;
    EXPECT_EQ(r.size, 0u) << fmt;
    EXPECT_EQ(text, "") << fmt;
  }
  r = attempt("%4.1f", make_arg(-9.96), text);  // the carry makes it "-10.0", five wide
  EXPECT_EQ(r.error, FormatError::none);
  EXPECT_EQ(text, "-10.0");
  EXPECT_EQ(attempt("%5.1f", make_arg(-99.96), text).error, FormatError::too_long);  // "-100.0"

  char one[1] = {'#'};
  r = format(one, "");
  EXPECT_EQ(r.error, FormatError::none);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(format(one, "x").error, FormatError::too_long);
  // Empty pieces after the text has outgrown the buffer: an empty text, and the empty
  // literal between two conversions.
  EXPECT_EQ(format(one, "xy%s", "").error, FormatError::too_long);
  EXPECT_EQ(format(one, "%d%d", std::int16_t{12}, std::int16_t{3}).error, FormatError::too_long);
  EXPECT_EQ(format_to(std::span<char>(), "", {}).error, FormatError::too_long);
}

// `r`, made in `buffer`, is the text and digit range of `expected` when they fit with
// their terminator, else refused as too long with the empty text left.
void expect_fits_or_refused(const FormatResult& r, const std::vector<char>& buffer,
                            const Formatted& expected) {
  const std::size_t size = expected.text.size();
  if (buffer.size() > size) {
    ASSERT_EQ(r.error, FormatError::none);
    EXPECT_EQ(std::string(buffer.data()), expected.text);
    EXPECT_EQ(r.size, size);
    EXPECT_EQ(r.int_digits_begin, expected.result.int_digits_begin);
    EXPECT_EQ(r.int_digits_end, expected.result.int_digits_end);
  } else {
    EXPECT_EQ(r.error, FormatError::too_long);
    EXPECT_EQ(buffer[0], '\0');
  }
}

// A real conversion with no flags and no width (the direct way) is made straight in the buffer when
// the buffer has room to spare, else in a stage of its own; a '-' with no width to
// pad in changes nothing in the text but takes the general way. In a buffer of any
// size the first must give the second's text and digit range when the text and its
// terminator fit, and refuse it as too long, leaving the empty text, when they do not.
TEST(DirectReal, FitsOrIsRefusedAsTheGeneralWayWritesIt) {
  const double values[] = {0.1875, -0.5772, 0.0,   -0.0,  2.675,  9.9999995,
                           1.5e-5, 6.02e23, -1e16, 1e300, 5e-324, 123456789012345.6};
  const char* const formats[] = {"%.4f", "%.10lf", "%e",  "%.0e",  "%g",   "%.12G",
                                 "%.0f", "%F",     "%LE", "%.3Lf", "%.99e"};
  for (const double value : values) {
    for (const std::string fmt : formats) {
      const std::string general = "%-" + fmt.substr(1);
      const Formatted expected = run(general, {make_arg(value)});
      ASSERT_EQ(expected.result.error, FormatError::none) << general;
      const std::size_t size = expected.text.size();
      for (const std::size_t buffer_size :
           {std::size_t{1}, size, size + 1, size + 2, std::size_t{96}, std::size_t{97}, size + 96,
            size + 97}) {
        std::vector<char> buffer(buffer_size, '#');
        const Arg args[] = {make_arg(value)};
        const FormatResult r = format_to(buffer, fmt, args);
        SCOPED_TRACE(fmt + " of " + std::to_string(value) + " in " + std::to_string(buffer_size));
        expect_fits_or_refused(r, buffer, expected);
      }
    }
  }
}

// The same for an integer conversion, which the direct way writes straight in a
// buffer of more than 11 characters and from a local in a shorter one.
TEST(DirectInteger, FitsOrIsRefusedAsTheGeneralWayWritesIt) {
  const Arg values[] = {make_arg(std::int16_t{0}),
                        make_arg(std::int16_t{-32768}),
                        make_arg(std::int16_t{7}),
                        make_arg(std::uint16_t{65535}),
                        make_arg(std::int32_t{-2147483647 - 1}),
                        make_arg(std::uint32_t{4294967295u}),
                        make_arg(std::int32_t{120000})};
  for (const Arg& value : values) {
    for (const std::string fmt : {"%d", "%i", "%u", "%hd", "%hu", "%ld", "%Li", "%lu", "%Lu"}) {
      const std::string general = "%-" + fmt.substr(1);
      const Formatted expected = run(general, {value});
      if (expected.result.error == FormatError::arg_mismatch) {
        EXPECT_EQ(run(fmt, {value}).result.error, FormatError::arg_mismatch) << fmt;
        continue;
      }
      ASSERT_EQ(expected.result.error, FormatError::none) << general;
      for (std::size_t buffer_size = 1; buffer_size <= 13; ++buffer_size) {
        std::vector<char> buffer(buffer_size, '#');
        const FormatResult r = format_to(buffer, fmt, std::span(&value, 1));
        SCOPED_TRACE(fmt + " of " + expected.text + " in " + std::to_string(buffer_size));
        expect_fits_or_refused(r, buffer, expected);
      }
    }
  }
}

// The commonest shape of a format text is recognised without the grammar: every
// text of that length, '%' and up to five of the characters a conversion is made
// of, reads as the grammar reads it, or is left to the grammar.
TEST(ShortConversion, ReadsAsTheGrammarReads) {
  const std::string_view parts = "%.0129hlLdiucseEfFgGxn-+ #*";
  std::string text = "%";
  std::size_t recognised = 0;
  const auto check = [&](const std::string& fmt) {
    const std::optional<Conversion> shortcut = detail::read_short_format(fmt);
    if (!shortcut) return;
    ++recognised;
    std::size_t end = 1;
    Conversion parsed;
    ASSERT_EQ(read_conversion(fmt, end, parsed), Spelled::served) << fmt;
    EXPECT_EQ(end, fmt.size()) << fmt;
    EXPECT_EQ(*shortcut, parsed) << fmt;
  };
  for (const char a : parts) {
    check(text + a);
    for (const char b : parts) {
      check(text + a + b);
      for (const char c : parts) {
        check(text + a + b + c);
        for (const char d : parts) {
          check(text + a + b + c + d);
          for (const char e : parts)
            check(text + a + b + c + d + e);
        }
      }
    }
  }
  // Counted by the rule: a precision of none, ".", one digit or two (1 + 1 + 4 + 16 =
  // 22 choices) before d, i or u with any of 4 sizes (3 * 4 * 22), c bare (1), s with
  // no size (22), a real letter with no size, l or L (6 * 3 * 22).
  EXPECT_EQ(recognised, 3u * 4 * 22 + 1 + 22 + 6 * 3 * 22);
}

// A run-time text of an integer conversion alone, recognised at the call for the
// kind of the value passed, is every text of two or three characters that the
// grammar reads as a direct integer conversion with no precision taking that kind,
// and no other.
template <ArgKind kind>
void expect_integer_texts_as_the_grammar_reads() {
  std::size_t recognised = 0;
  const auto check = [&](const std::string& fmt) {
    std::size_t end = 1;
    Conversion parsed;
    const bool grammar = fmt[0] == '%' && read_conversion(fmt, end, parsed) == Spelled::served &&
                         end == fmt.size() && detail::is_direct(parsed) && parsed.precision < 0 &&
                         parsed.letter != '%' && parsed.letter != 'c' && parsed.letter != 's' &&
                         !is_real_letter(parsed.letter) && takes(parsed, kind);
    EXPECT_EQ(detail::is_integer_text_of<kind>(fmt), grammar) << fmt;
    recognised += grammar;
  };
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      check(std::string{static_cast<char>(a), static_cast<char>(b)});
      if (a == '%') {
        for (int c = 1; c < 256; ++c)
          check(std::string{'%', static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  // By the rule: d and i take a 16-bit integer bare or with h, a 32-bit one with l
  // or L; u the same unsigned.
  const bool is_signed = kind == ArgKind::int16 || kind == ArgKind::int32;
  EXPECT_EQ(recognised, is_signed ? 4u : 2u) << static_cast<int>(kind);
}

TEST(IntegerTextAlone, ReadsAsTheGrammarReads) {
  expect_integer_texts_as_the_grammar_reads<ArgKind::int16>();
  expect_integer_texts_as_the_grammar_reads<ArgKind::uint16>();
  expect_integer_texts_as_the_grammar_reads<ArgKind::int32>();
  expect_integer_texts_as_the_grammar_reads<ArgKind::uint32>();
}

// read_conversion reads its commonest shapes (a letter alone, a size prefix and a
// letter) itself; they hold to the reading of every optional part over every text
// of up to four characters of the grammar's parts.
TEST(ReadConversion, ItsShortcutsReadAsTheWholeGrammarReads) {
  const std::string_view parts = "%.0129hlLdiucseEfFgGxn-+ #*";
  std::size_t served = 0;
  const auto check = [&](const std::string& text) {
    Conversion read;
    std::size_t read_end = 0;
    const Spelled spelled = read_conversion(text, read_end, read);
    Conversion whole;
    std::size_t whole_end = 0;
    ASSERT_EQ(detail::read_conversion_parts(text, whole_end, whole), spelled) << '"' << text << '"';
    EXPECT_EQ(read_end, whole_end) << '"' << text << '"';
    if (spelled != Spelled::served) return;
    ++served;
    EXPECT_EQ(read, whole) << '"' << text << '"';
  };
  check("");
  for (const char a : parts) {
    check(std::string{a});
    for (const char b : parts) {
      check(std::string{a, b});
      for (const char c : parts) {
        check(std::string{a, b, c});
        for (const char d : parts)
          check(std::string{a, b, c, d});
      }
    }
  }
  EXPECT_GT(served, 0u);
}

// The kit formats a complete format whose first conversion opens it as that
// conversion with the text after it: the same text, digits and refusals as the
// format text itself.
TEST(ParsedConversion, AFormatsFirstConversionAndItsRestFormatAsTheWhole) {
  const struct {
    std::string_view fmt;
    Arg arg;
  } cases[] = {
      {"%d", make_arg(std::int16_t{-1234})},
      {"%5d in", make_arg(std::int16_t{42})},
      {"%-10.3lf ft.", make_arg(1234.5678)},
      {"%+d%% of %%d", make_arg(std::int16_t{7})},
      {"%08.2f|", make_arg(-1.5)},
      {"%c and more", make_arg('x')},
      {"%s!", make_arg("text")},
      {"%le feet", make_arg(15000.0)},
      {"%d %d", make_arg(std::int16_t{1})},  // refused: the second has no argument
      {"%d %y", make_arg(std::int16_t{1})},  // refused: not served
      {"%f", make_arg(std::int16_t{1})},     // refused: of another kind
  };
  for (const auto& c : cases) {
    std::size_t begin = 99;
    std::size_t end = 0;
    const std::optional<Conversion> conv = first_conversion(c.fmt, begin, end);
    ASSERT_TRUE(conv.has_value()) << c.fmt;
    ASSERT_EQ(begin, 0u) << c.fmt;
    char whole[64];
    char parsed[64];
    const FormatResult from_text = format_to(whole, c.fmt, std::span(&c.arg, 1));
    const FormatResult from_parts = format_to(parsed, *conv, c.arg, c.fmt.substr(end));
    ASSERT_EQ(from_parts.error, from_text.error) << c.fmt;
    if (!from_text) continue;
    EXPECT_EQ(std::string_view(parsed, from_parts.size), std::string_view(whole, from_text.size))
        << c.fmt;
    EXPECT_EQ(from_parts.int_digits_begin, from_text.int_digits_begin) << c.fmt;
    EXPECT_EQ(from_parts.int_digits_end, from_text.int_digits_end) << c.fmt;
  }
}

TEST(IntegerDigits, RangeOfTheFirstNumber) {
  const struct {
    const char* fmt;
    std::vector<Arg> args;
    std::size_t begin, end;
  } cases[] = {
      {"%08d", {make_arg(std::int16_t{1234})}, 0, 8},  // "00001234"
      {"%7.1f", {make_arg(-12.5)}, 3, 5},              // "  -12.5"
      {"%08.2f", {make_arg(-1.5)}, 1, 5},              // "-0001.50"
      {"%+.3d", {make_arg(std::int16_t{5})}, 1, 4},    // "+005"
      {"%-8.2f|", {make_arg(1234.5)}, 0, 4},           // "1234.50 |"
      {"%e", {make_arg(15000.0)}, 0, 1},               // "1.500000e+04"
      {"%g", {make_arg(0.0001)}, 0, 1},                // "0.0001"
      {"%.0f", {make_arg(9.5)}, 0, 2},                 // "10"
      {"x=%d y=%d", {make_arg(std::int16_t{12}), make_arg(std::int16_t{345})}, 2, 4},
      {"%s %d", {make_arg("ab"), make_arg(std::int16_t{7})}, 3, 4},
      {"%c", {make_arg('7')}, 0, 0},
      {"%f", {make_arg(kInf)}, 0, 0},
      {"%.0d%d", {make_arg(std::int16_t{0}), make_arg(std::int16_t{5})}, 0, 0},
  };
  for (const auto& c : cases) {
    const Formatted f = run(c.fmt, c.args);
    ASSERT_EQ(f.result.error, FormatError::none) << c.fmt;
    EXPECT_EQ(f.result.int_digits_begin, c.begin) << c.fmt << " -> " << f.text;
    EXPECT_EQ(f.result.int_digits_end, c.end) << c.fmt << " -> " << f.text;
  }
}

// A conversion parsed once, as the kit passes it: the same texts and refusals as
// its format text, with the rest of the format still read as format text.
TEST(ParsedConversion, FormatsAsItsFormatTextWould) {
  const auto text = [](const Conversion& spelled, const Arg& arg, std::string_view rest) {
    char out[64];
    const FormatResult r = format_to(out, make_conversion(spelled), arg, rest);
    return r ? std::string(out, r.size) : "(refused)";
  };
  EXPECT_EQ(text({.precision = 4, .size_prefix = 'l', .letter = 'f'}, make_arg(0.1875), " in"),
            "0.1875 in");
  EXPECT_EQ(text({.precision = 2, .letter = 'f'}, make_arg(0.125), ""), "0.13");
  EXPECT_EQ(text({.left = true, .letter = 'd'}, make_arg(std::int16_t{-3}), " 50%%"), "-3 50%");
  EXPECT_EQ(text({.width = 5, .letter = 'u'}, make_arg(std::uint16_t{42}), "|"), "   42|");
  // The rest has no argument of its own, and refusals are the format text's.
  char out[64];
  EXPECT_EQ(
      format_to(out, make_conversion({.letter = 'd'}), make_arg(std::int16_t{1}), " %d").error,
      FormatError::missing_arg);
  EXPECT_EQ(
      format_to(out, make_conversion({.size_prefix = 'h', .letter = 'f'}), make_arg(1.0)).error,
      FormatError::bad_format);
  EXPECT_EQ(format_to(out, make_conversion({.letter = 'x'}), make_arg(std::int16_t{1})).error,
            FormatError::bad_format);
  EXPECT_EQ(format_to(out, make_conversion({.width = kMaxFieldWidth + 1, .letter = 'd'}),
                      make_arg(std::int16_t{1}))
                .error,
            FormatError::bad_format);
  EXPECT_EQ(format_to(out, make_conversion({.letter = 'f'}), make_arg(std::int16_t{1})).error,
            FormatError::arg_mismatch);
  EXPECT_EQ(format_to(out, make_conversion({.letter = 'd'}), make_arg(1.0)).error,
            FormatError::arg_mismatch);
  EXPECT_EQ(format_to(out, make_conversion({.letter = 'u'}), make_arg(std::int16_t{1})).error,
            FormatError::arg_mismatch);
  EXPECT_EQ(format_to(out, make_conversion({.precision = kMaxFieldWidth + 1, .letter = 'e'}),
                      make_arg(1.0))
                .error,
            FormatError::bad_format);
  EXPECT_EQ(
      format_to(out, make_conversion({.alternate = true, .letter = 'd'}), make_arg(std::int16_t{1}))
          .error,
      FormatError::bad_format);
  EXPECT_EQ(format_to(std::span<char>(), make_conversion({.letter = 'e'}), make_arg(1.0)).error,
            FormatError::too_long);
}

TEST(ParsedConversion, ReadFromAFormat) {
  std::size_t end = 0;
  Conversion read;
  ASSERT_EQ(read_conversion("-5.2lf in", end, read), Spelled::served);
  EXPECT_EQ(read,
            make_conversion(
                {.left = true, .width = 5, .precision = 2, .size_prefix = 'l', .letter = 'f'}));
  EXPECT_EQ(end, 6u);
  end = 9;  // after the last '%' of "50%% of %+d"
  ASSERT_EQ(read_conversion("50%% of %+d", end, read = {}), Spelled::served);
  EXPECT_EQ(read, make_conversion({.plus = true, .letter = 'd'}));
  EXPECT_EQ(end, 11u);

  std::size_t begin = 0;
  EXPECT_EQ(first_conversion("50%% of %+d in", begin, end),
            make_conversion({.plus = true, .letter = 'd'}));
  EXPECT_EQ(begin, 8u);
  EXPECT_EQ(end, 11u);
  EXPECT_FALSE(first_conversion("no conversion %%", begin, end).has_value());
  EXPECT_FALSE(first_conversion("%hhd", begin, end).has_value());  // not served
  EXPECT_FALSE(first_conversion("", begin, end).has_value());
  EXPECT_TRUE(takes(*first_conversion("%d sides", begin, end), ArgKind::int16));
  EXPECT_FALSE(takes(*first_conversion("%d sides", begin, end), ArgKind::text));
}

// What a conversion means is worked out once, by whichever way it is read or made,
// and is what its letter and size prefix name: the class of value written, a
// real's style and capitals, and the argument taken (the shop's widths: 16 bits
// bare or with h, 32 with l or L). A letter with a prefix it is not served with
// means nothing to the formatter.
TEST(ConversionMeaning, EachWayOfReadingFillsWhatTheLetterAndPrefixName) {
  using enum LetterClass;
  const struct {
    std::string_view fmt;  // a format of the short shape, its conversion alone
    ConversionMeaning meaning;
  } cases[] = {
      {"%d", {signed_integer, RealStyle::none, false, ArgKind::int16}},
      {"%hi", {signed_integer, RealStyle::none, false, ArgKind::int16}},
      {"%ld", {signed_integer, RealStyle::none, false, ArgKind::int32}},
      {"%Li", {signed_integer, RealStyle::none, false, ArgKind::int32}},
      {"%u", {unsigned_integer, RealStyle::none, false, ArgKind::uint16}},
      {"%hu", {unsigned_integer, RealStyle::none, false, ArgKind::uint16}},
      {"%lu", {unsigned_integer, RealStyle::none, false, ArgKind::uint32}},
      {"%c", {character, RealStyle::none, false, ArgKind::character}},
      {"%s", {text, RealStyle::none, false, ArgKind::text}},
      {"%.3s", {text, RealStyle::none, false, ArgKind::text}},
      {"%f", {real, RealStyle::fixed, false, ArgKind::real}},
      {"%.4lf", {real, RealStyle::fixed, false, ArgKind::real}},
      {"%LF", {real, RealStyle::fixed, true, ArgKind::real}},
      {"%e", {real, RealStyle::exponent, false, ArgKind::real}},
      {"%.2E", {real, RealStyle::exponent, true, ArgKind::real}},
      {"%lg", {real, RealStyle::general, false, ArgKind::real}},
      {"%G", {real, RealStyle::general, true, ArgKind::real}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    std::size_t end = 1;
    Conversion read;
    ASSERT_EQ(read_conversion(c.fmt, end, read), Spelled::served);
    EXPECT_EQ(read.meaning, c.meaning);
    const std::optional<Conversion> short_format = detail::read_short_format(c.fmt);
    ASSERT_TRUE(short_format.has_value());
    EXPECT_EQ(short_format->meaning, c.meaning);
    Conversion spelled;
    spelled.size_prefix = read.size_prefix;
    spelled.letter = read.letter;
    spelled.precision = read.precision;
    EXPECT_EQ(make_conversion(spelled), read);
  }
  // A literal format's, when the program is built.
  constexpr format_string<double> kExponent = "%LE";
  static_assert(kExponent.conversion().meaning ==
                ConversionMeaning{real, RealStyle::exponent, true, ArgKind::real});
  constexpr format_string<std::uint32_t> kLongUnsigned = "%lu";
  static_assert(kLongUnsigned.conversion().meaning ==
                ConversionMeaning{unsigned_integer, RealStyle::none, false, ArgKind::uint32});

  // Served with no prefix only, never with h, with no prefix at all, or no letter:
  // none, and so refused.
  for (const Conversion spelled :
       {Conversion{.size_prefix = 'h', .letter = 'f'},
        Conversion{.size_prefix = 'L', .letter = 'c'},
        Conversion{.size_prefix = 'l', .letter = 's'},
        Conversion{.size_prefix = 'x', .letter = 'd'}, Conversion{.letter = 'x'}}) {
    const Conversion made = make_conversion(spelled);
    EXPECT_EQ(made.meaning.letter_class, LetterClass::none) << spelled.letter;
    char out[16];
    EXPECT_EQ(format_to(out, made, make_arg(std::int32_t{1})).error, FormatError::bad_format)
        << spelled.size_prefix << spelled.letter;
  }
}

// A conversion made by hand without its meaning names nothing the formatter writes:
// it is refused, never written as a guess at its letter.
TEST(ConversionMeaning, AConversionWithoutItsMeaningIsRefused) {
  char out[32];
  Conversion unmade;
  unmade.letter = 'f';
  unmade.precision = 2;
  EXPECT_EQ(format_to(out, unmade, make_arg(0.125)).error, FormatError::bad_format);
  EXPECT_EQ(format_to(out, unmade, make_arg(0.125), " in").error, FormatError::bad_format);
  EXPECT_STREQ(out, "");
  unmade.letter = 'd';
  unmade.precision = -1;
  EXPECT_EQ(format_to(out, unmade, make_arg(std::int16_t{7})).error, FormatError::bad_format);
  EXPECT_EQ(format_to(out, make_conversion(unmade), make_arg(std::int16_t{7})).size, 1u);
  EXPECT_STREQ(out, "7");
}

// A literal format that is one direct conversion goes straight to the conversion's
// layout, read when the program was built, and a run-time text of one value and a
// parsed conversion have ways of their own: in a buffer of any size each must
// write what the same text formatted from a list of arguments writes, digit range
// and refusals included.
template <class Value, std::size_t N>
void expect_literal_as_its_text(format_string<Value> literal, const std::array<Value, N>& values) {
  ASSERT_TRUE(literal.is_one_direct_conversion()) << literal.text();
  for (const Value value : values) {
    const Formatted expected = run(literal.text(), {make_arg(value)});
    ASSERT_EQ(expected.result.error, FormatError::none) << literal.text();
    const std::size_t size = expected.text.size();
    std::vector<std::size_t> buffer_sizes = {96, 97, size + 96, size + 97};
    for (std::size_t buffer_size = 1; buffer_size <= size + 2; ++buffer_size)
      buffer_sizes.push_back(buffer_size);
    for (const std::size_t buffer_size : buffer_sizes) {
      std::vector<char> buffer(buffer_size, '#');
      SCOPED_TRACE(std::string(literal.text()) + " of " + expected.text + " in " +
                   std::to_string(buffer_size));
      expect_fits_or_refused(format(buffer, literal, value), buffer, expected);
      // The same text passed as a run-time text of one value: an integer's alone is
      // recognised at the call.
      std::fill(buffer.begin(), buffer.end(), '#');
      expect_fits_or_refused(format(buffer, runtime_format(literal.text()), value), buffer,
                             expected);
      // And the conversion parsed, as the kit's stages pass it.
      std::fill(buffer.begin(), buffer.end(), '#');
      expect_fits_or_refused(format_to(buffer, literal.conversion(), make_arg(value)), buffer,
                             expected);
    }
  }
}

TEST(LiteralFormat, OneConversionWritesWhatItsTextWritesAtRunTime) {
  const std::array<std::int16_t, 6> shorts = {0, 7, -7, 32767, -32768, 1999};
  const std::array<std::uint16_t, 4> unsigned_shorts = {0, 7, 32768, 65535};
  const std::array<std::int32_t, 5> longs = {0, -6, 120000, 2147483647, -2147483647 - 1};
  const std::array<std::uint32_t, 3> unsigned_longs = {0, 10, 4294967295u};
  expect_literal_as_its_text("%d", shorts);
  expect_literal_as_its_text("%i", shorts);
  expect_literal_as_its_text("%hd", shorts);
  expect_literal_as_its_text("%.3d", shorts);  // a precision: the field's way
  expect_literal_as_its_text("%u", unsigned_shorts);
  expect_literal_as_its_text("%hu", unsigned_shorts);
  expect_literal_as_its_text("%.0u", unsigned_shorts);
  expect_literal_as_its_text("%ld", longs);
  expect_literal_as_its_text("%Li", longs);
  expect_literal_as_its_text("%lu", unsigned_longs);
  const std::array reals = {0.1875, -0.5772, 0.0,   -0.0,  2.675,   9.9999995,
                            1.5e-5, 6.02e23, -1e16, 1e300, 5e-324,  123456789012345.6,
                            kInf,   -kInf,   kNan,  -kNan, DBL_MAX, -0.03125};
  expect_literal_as_its_text("%.4f", reals);
  expect_literal_as_its_text("%.10lf", reals);
  expect_literal_as_its_text("%e", reals);
  expect_literal_as_its_text("%.0E", reals);
  expect_literal_as_its_text("%g", reals);
  expect_literal_as_its_text("%.12G", reals);
  expect_literal_as_its_text("%F", reals);
  expect_literal_as_its_text("%.3Lf", reals);
  expect_literal_as_its_text("%.99e", reals);
  const std::array floats = {0.1875f, -2.675f, 1e30f};
  expect_literal_as_its_text("%.4f", floats);
}

TEST(LiteralFormat, OnlyAConversionAloneWithNoFieldIsDirect) {
  EXPECT_FALSE(format_string<std::int16_t>("%5d").is_one_direct_conversion());
  EXPECT_FALSE(format_string<std::int16_t>("%-d").is_one_direct_conversion());
  EXPECT_FALSE(format_string<std::int16_t>("%d sides").is_one_direct_conversion());
  EXPECT_FALSE(format_string<std::int16_t>("%%%d").is_one_direct_conversion());
  EXPECT_FALSE(format_string<double>(runtime_format("%.4f")).is_one_direct_conversion());
  constexpr format_string<double> kFixed = "%.4lf";
  EXPECT_EQ(kFixed.conversion(),
            make_conversion({.precision = 4, .size_prefix = 'l', .letter = 'f'}));
}

// The digits are counted before they are written: every count from 1 to 10 at both
// of its ends, and at every power of two, against the standard library's text.
TEST(DirectInteger, EveryDigitCountAtItsEnds) {
  std::vector<std::uint64_t> values = {0, 4294967295u};
  for (std::uint64_t power = 1; power <= 1000000000u; power *= 10) {
    values.push_back(power - 1);
    values.push_back(power);
  }
  for (int bit = 0; bit < 32; ++bit) {
    values.push_back((std::uint64_t{1} << bit) - 1);
    values.push_back(std::uint64_t{1} << bit);
  }
  for (const std::uint64_t value : values) {
    const auto unsigned_value = static_cast<std::uint32_t>(value);
    EXPECT_EQ(text_of("%lu", make_arg(unsigned_value)), std::to_string(value));
    std::array<char, 16> out;
    const FormatResult literal = format(out, "%lu", unsigned_value);
    EXPECT_EQ(std::string(out.data(), literal.size), std::to_string(value));
    if (value <= 2147483648u) {
      const auto negative = static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
      EXPECT_EQ(text_of("%ld", make_arg(negative)), std::to_string(negative));
      EXPECT_EQ(text_of("%.12ld", make_arg(negative)).size(), negative < 0 ? 13u : 12u);
    }
  }
}

TEST(JoinTexts, FitsExactlyOrIsRefused) {
  char out[8];
  const FormatResult fits = join_texts(out, {"ab", "", "cdefg"});
  ASSERT_TRUE(fits);
  EXPECT_EQ(std::string(out, fits.size), "abcdefg");
  EXPECT_EQ(out[7], '\0');
  EXPECT_EQ(join_texts(out, {"abcd", "efgh"}).error, FormatError::too_long);
  EXPECT_STREQ(out, "");
}

// The result tells whether the number was written in the exponent style, on every
// route: a format text alone or with words, a parsed conversion alone, in a field or
// with words after it, and a text too long for the stage.
TEST(Format, ReportsTheExponentStyle) {
  const struct {
    const char* fmt;
    Arg arg;
    bool exponent_style;
  } cases[] = {
      {"%e", make_arg(1.5), true},
      {"%E", make_arg(0.0), true},
      {"%f", make_arg(1.5e10), false},
      {"%lf", make_arg(1e-7), false},
      // %g: exponent style when the exponent is below -4 or not below the precision.
      {"%g", make_arg(0.0001), false},
      {"%g", make_arg(0.00001), true},
      {"%g", make_arg(123456.0), false},
      {"%g", make_arg(1234567.0), true},
      {"%.2G", make_arg(99.0), false},
      {"%.2G", make_arg(999.0), true},
      {"%e", make_arg(INFINITY), false},
      {"%E", make_arg(NAN), false},
      {"%d", make_arg(std::int16_t{5}), false},
      {"%12.3e", make_arg(2.5), true},
      {"%.3e in", make_arg(2.5), true},
      {"x = %e", make_arg(2.5), true},
      {"%.300e", make_arg(2.5), true},
      {"%.300f", make_arg(2.5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    char out[512];
    const FormatResult from_text = format_to(out, c.fmt, std::span(&c.arg, 1));
    ASSERT_TRUE(from_text);
    EXPECT_EQ(from_text.exponent_style, c.exponent_style);
    // The same through its parsed conversion, with the words after it.
    std::size_t begin = 0;
    std::size_t end = 0;
    const std::optional<Conversion> conv = first_conversion(c.fmt, begin, end);
    ASSERT_TRUE(conv.has_value());
    if (begin != 0) continue;
    const std::string_view rest = std::string_view(c.fmt).substr(end);
    const FormatResult parsed =
        rest.empty() ? format_to(out, *conv, c.arg) : format_to(out, *conv, c.arg, rest);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.exponent_style, c.exponent_style);
  }
}

}  // namespace
}  // namespace numtext
