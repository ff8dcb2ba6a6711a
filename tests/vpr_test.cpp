// SPDX-License-Identifier: MIT
// Value display: what vpr writes for a variable and a format, from the completion of
// the format through the engineering rewrite and the digit grouping to the output.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <variant>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "support/console_capture.h"

namespace {

using test_support::capture_stdout;

using Value = std::variant<char, std::string, std::int16_t, std::uint16_t, std::int32_t,
                           std::uint32_t, float, double>;

struct Case {
  Value value;
  const char* fmt;
  std::string shown;
  const char* name = "";
};

constexpr std::int16_t i16(int v) {
  return static_cast<std::int16_t>(v);
}
constexpr std::uint16_t u16(unsigned v) {
  return static_cast<std::uint16_t>(v);
}

std::string display(const Case& c) {
  return capture_stdout([&] {
    std::visit(
        [&](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
            dialog::vpr(c.name, v.c_str(), c.fmt);
          } else {
            dialog::vpr(c.name, &v, c.fmt);
          }
        },
        c.value);
  });
}

void expect_shown(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("fmt '") + (c.fmt != nullptr ? c.fmt : "(null)") + "'");
    EXPECT_EQ(display(c), c.shown);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Vpr, CompletesBareFormats) {
  expect_shown({
      {i16(6), "d", "6"},
      {0.1875, "lf", "0.1875"},
      {0.045, "lf", "0.045"},
      {0.1875, "Lf", "0.1875"},
      {0.1875, "5.2lf", "0.1875"},  // what stands before the letter is not carried over
      {0.1875f, "f", "0.1875"},
      {0.1f, "f", "0.1"},
      {1.0 / 3.0, "lf", "0.333333333"},
      // Ten decimals (no count passes) only in the first text; the mantissa needs nine.
      {1e6 / 3.0, "le", "333.333333333 E3"},
      {'A', "c", "A"},
      {std::string("50% off"), "s", "50% off"},
      {i16(-7), "hd", "-7"},
      {u16(65535), "hu", "65535"},
      {std::int32_t{-2147483647 - 1}, "ld", "-2,147,483,648"},
      {std::uint32_t{4294967295u}, "lu", "4,294,967,295"},
      {i16(6), "d", "x = 6", "x"},
      {0.1875, nullptr, "cf ERROR\nvpr ERROR\n"},
  });
}

TEST(Vpr, UsesFormatsWithPercentAsTheyStand) {
  expect_shown({
      {0.1875, "%8.3lf", "   0.188"},
      {0.125, "%.2lf", "0.13"},  // half away from zero
      {i16(42), "%5d|", "   42|"},
      {i16(7), "%d%%", "7%"},
  });
}

TEST(Vpr, NewlinesOfTheFormat) {
  expect_shown({
      {0.1875, "lf\n", "0.1875\n"},  // in the completed format, so in the text
      {0.1875, "\nlf", "0.1875\n"},  // not carried into the format: written after the text
  });
}

TEST(Vpr, RefusesWhatItCannotShowExactly) {
  const std::string refused = "vpr ERROR\n";
  expect_shown({
      {0.1875, "", "cf ERROR\n" + refused},
      {0.1875, "x", "cf ERROR\n" + refused},
      {0.1875, "%lf cm", refused},         // code 0: a character would meet a real conversion
      {i16(6), "hf", refused},             // code 6: a 32-bit integer would meet a real conversion
      {std::string("abc"), "l", refused},  // code 1, but "%l" converts nothing
      {i16(6), "\nd", refused},            // "%\nd" is no conversion
      {0.1875, "%lf %d", refused},         // asks for a second value
      {i16(6), "%%d", refused},            // the text "%d": converts nothing, shows no value
      {i16(6), "%% of d", refused},
  });

  // The completed format has room for 63 characters: "%d" and 61 blanks fit, 62 do not.
  const std::string fits = "d" + std::string(61, ' ');
  const std::string too_long = fits + ' ';
  expect_shown(
      {{i16(6), fits.c_str(), "6" + std::string(61, ' ')}, {i16(6), too_long.c_str(), refused}});

  std::string long_text(511, 'x');
  expect_shown({{long_text, "s", long_text}});
  long_text += 'x';
  expect_shown({{long_text, "s", refused}});

  EXPECT_EQ(capture_stdout([] { dialog::vpr("x", nullptr, "d"); }), refused);
}

TEST(Vpr, GroupsTheIntegerDigitsOfTheNumber) {
  expect_shown({
      {i16(12345), "d", "12,345"},
      {i16(123), "d", "123"},
      {i16(1234), "d", "1,234"},
      {i16(-123), "d", "-123"},
      {i16(-1234), "d", "-1,234"},
      {i16(1234), "%+d", "+1,234"},
      {i16(1234), "%8d", "    1,234"},
      {i16(1234), "%-8d|", "1,234    |"},
      {i16(1234), "%08d", "00,001,234"},  // zero padding is grouped with the digits
      {i16(1234), "%d in", "1,234 in"},
      {i16(1234), "%d in.", "1,234 in."},  // the caller's text never takes a comma
      {i16(1234), "%d m2", "1,234 m2"},
      {i16(0), "%.0d", ""},
      {-1234567.5, "lf", "-1,234,567.5"},
      {1234.5678, "lf", "1,234.5678"},
      {0.1875, "lf", "0.1875"},
      {1234567890123.5, "lf", "1,234,567,890,123.5"},
      {1234567.5f, "f", "1,234,567.5"},
      {1e21, "lf", "1,000,000,000,000,000,000,000"},
  });
}

TEST(Vpr, RefusesATextWhoseCommasDoNotFit) {
  // 510 zero-padded digits take 169 commas: far past the 511 characters of the text.
  expect_shown({{i16(1234), "%0510d", "vpr ERROR\n"}});
}

TEST(GroupDigits, FillsTheBufferExactlyOrLeavesTheTextAlone) {
  char exact[11] = "1234567";
  exact[10] = '#';  // a guard just past the ten bytes offered
  std::size_t size = 7;
  EXPECT_TRUE(dialog::detail::group_digits(std::span(exact, 10), size, 0, 7));
  EXPECT_EQ(std::string(exact, size), "1,234,567");
  EXPECT_EQ(exact[9], '\0');
  EXPECT_EQ(exact[10], '#');

  char short_of_one[10] = "1234567";
  size = 7;
  EXPECT_FALSE(dialog::detail::group_digits(std::span(short_of_one, 9), size, 0, 7));
  EXPECT_EQ(size, 7u);
  EXPECT_STREQ(short_of_one, "1234567");
}

TEST(ToEngineering, KeepsTheValueAcrossTheWholeDoubleRange) {
  // For values spread over every decade, subnormals included: the exponent is a
  // multiple of 3, the mantissa from 1 to 1000, and mantissa times the power of ten
  // gives the value back to within rounding.
  for (int decade = -323; decade <= 308; ++decade) {
    for (const double leading : {1.0, 1.5, 3.0, 9.99}) {
      const double value = -leading * std::pow(10.0, decade);
      if (!std::isfinite(value) || value == 0) continue;
      SCOPED_TRACE(value);
      const auto [mantissa, exponent] = dialog::detail::to_engineering(value);
      EXPECT_EQ(exponent % 3, 0);
      EXPECT_LE(-mantissa, 1000.0);
      EXPECT_GE(-mantissa, 1.0);
      const long double back = mantissa * std::pow(10.0L, exponent);
      EXPECT_NEAR(static_cast<double>(back / value), 1.0, 1e-14);
    }
  }
  const auto zero = dialog::detail::to_engineering(-0.0);
  EXPECT_EQ(zero.mantissa, 0.0);
  EXPECT_EQ(zero.exponent, 0);
}

TEST(Vpr, NeverGroupsCharactersTextsOrShortIntegers) {
  expect_shown({
      {std::string("12345"), "s", "12345"},
      {i16(12345), "hd", "12345"},
      {u16(65535), "hu", "65535"},
      {'7', "c", "7"},
  });
}

TEST(Vpr, GroupsTheLargestDoubleInFixedForm) {
  // 1.797693134862316e308 to 16 digits, then zeros: 309 integer digits in 103 groups,
  // and ten decimals, since no trial text reads back within the double range.
  std::string grouped = "-179,769,313,486,231,600";
  for (int group = 0; group < 97; ++group)
    grouped += ",000";
  grouped += ".0000000000";
  expect_shown({{-DBL_MAX, "lf", grouped}});
}

TEST(Vpr, RewritesExponentFormsInEngineeringNotation) {
  expect_shown({
      {12345.678, "le", "12.345678 E3"},
      {0.00012, "le", "120 E-6"},
      {-4.7e-7, "le", "-470 E-9"},
      {0.1875, "le", "187.5 E-3"},
      {5.0, "le", "5 E0"},
      {5000.0, "le", "5 E3"},
      {1000.0, "le", "1 E3"},
      {123456789.0, "le", "123.456789 E6"},
      {6.02e23, "le", "602 E21"},
      {999.9, "le", "999.9 E0"},
      {999999.99999999, "le", "1,000 E3"},  // within 1e-9 below 1000: no decimals
      {1.5e7, "lg", "15 E6"},
      {12345.678, "%12.2le", "12.345678 E3"},  // width and precision do not carry over
      {12345.678, "%.2lE%%", "12.345678 E3%"},
      {0.1875, "lf feet", "187.5 E-3 feet"},   // the e of the caller's text fires it
      {0.1875, "%.4lf deg", "187.5 E-3 deg"},  // with "%" too
      {0.1875, "L = %.4lf", "L = 0.1875"},     // words without one do not
      {1234567.0, "%le m", "1.234567 E6 m"},
      // %g in the exponent style is rewritten, in the fixed style not.
      {1e-5, "%lg", "10 E-6"},
      {0.0001, "%lg", "0.0001"},
      {std::numeric_limits<double>::infinity(), "%le", "inf"},
  });
}

TEST(Vpr, RewritesFloatsRoundedAfterEveryStep) {
  expect_shown({
      {12345.678f, "e", "12.345677 E3"},
      {0.00012f, "e", "119.99999 E-6"},
      {0.1875f, "E", "187.5 E-3"},
      {-4.7e-7f, "e", "-470 E-9"},
      // The mantissa is the float 340.2823486328125: five decimals give it back.
      {FLT_MAX, "e", "340.28235 E36"},
  });
}

TEST(Vpr, EngineeringAtTheEndsOfTheDoubleRange) {
  expect_shown({
      {DBL_MAX, "le", "179.769313486 E306"},
      {DBL_MIN, "le", "22.250738585 E-309"},
      {std::numeric_limits<double>::denorm_min(), "le", "4.940656458 E-324"},
      {-std::numeric_limits<double>::denorm_min(), "le", "-4.940656458 E-324"},
  });
}

TEST(Vpr, ZeroAndValuesThatAreNotFinite) {
  expect_shown({
      {0.0, "le", "0 E0"},
      {-0.0, "le", "0 E0"},
      {0.0f, "e", "0 E0"},
      {0.0, "le in", "0 E0 in"},
      {kInf, "lf", "inf"},
      {-kInf, "le", "-inf"},
      {kNaN, "lf", "nan"},
      {kInf, "lf feet", "inf feet"},  // the first text stays: no engineering form
      {kInf, "%8.2lf", "     inf"},
  });
}

TEST(Vpr, AnEngineeringFormHasTheRoomOfTheCompletedFormat) {
  // "lf e" and 56 more characters complete to "%.4lf e" and them, 63 characters: the
  // engineering form of the value is shown with all of them; one more, and the
  // completed format is refused. With "%" the caller's format is the completed one:
  // "%le" and 60 characters fit, 61 do not.
  const std::string dots(60, '.');
  const std::string bare = "lf e" + dots.substr(4);
  const std::string bare_too_long = bare + '.';
  const std::string whole = "%le" + dots;
  const std::string whole_too_long = whole + '.';
  expect_shown({{0.1875, bare.c_str(), "187.5 E-3 e" + dots.substr(4)},
                {0.1875, bare_too_long.c_str(), "vpr ERROR\n"},
                {0.1875, whole.c_str(), "187.5 E-3" + dots},
                {0.1875, whole_too_long.c_str(), "vpr ERROR\n"}});
}

TEST(Vpr, ReadsTheVariableInItsOwnWidth) {
  // Each value sits at the start of bytes that would change the text if more were read.
  alignas(8) unsigned char bytes[8];
  const auto shown_from = [&](const auto& value, const char* fmt) {
    std::memset(bytes, 0x7f, sizeof bytes);
    std::memcpy(bytes, &value, sizeof value);
    return capture_stdout([&] { dialog::vpr("", bytes, fmt); });
  };
  EXPECT_EQ(shown_from('A', "c"), "A");
  EXPECT_EQ(shown_from(i16(1234), "d"), "1,234");
  EXPECT_EQ(shown_from(u16(40000), "u"), "40,000");
  EXPECT_EQ(shown_from(i16(-5), "hd"), "-5");
  EXPECT_EQ(shown_from(u16(40000), "hu"), "40000");
  EXPECT_EQ(shown_from(std::int32_t{-100000}, "ld"), "-100,000");
  EXPECT_EQ(shown_from(0.1875f, "f"), "0.1875");
  EXPECT_EQ(shown_from(0.1875f, "e"), "187.5 E-3");
}

}  // namespace
