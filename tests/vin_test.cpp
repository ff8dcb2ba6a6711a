// SPDX-License-Identifier: MIT
// Value input: the prompt line vin writes and the value it leaves in the variable,
// with standard input fed from a text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "support/console_capture.h"

namespace {

using test_support::capture_stdout;
using test_support::feed_stdin;

template <class T>
struct Case {
  const char* fmt;
  double dflt;
  std::string input;   // the whole of standard input; "" is the end of the input
  std::string prompt;  // what vin writes, for the prompt "Q" and no unit
  T stored;
};

template <class T>
void expect_asked(std::initializer_list<Case<T>> cases) {
  for (const Case<T>& c : cases) {
    SCOPED_TRACE(std::string("fmt '") + c.fmt + "', input '" + c.input + "'");
    feed_stdin(c.input);
    T variable{};
    const std::string written =
        capture_stdout([&] { dialog::vin("Q", &variable, c.fmt, c.dflt, ""); });
    EXPECT_EQ(written, c.prompt);
    EXPECT_EQ(variable, c.stored);
  }
}

const std::string kOverlong = "12" + std::string(600, ' ');  // cut by the line reader
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Vin, WritesTheWholePromptLine) {
  feed_stdin("\n\n");
  std::int16_t sides = 0;
  double flats = 0;
  const std::string written = capture_stdout([&] {
    dialog::vin("Number of stock polygon sides", &sides, "d", 6.0, "");
    dialog::vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
  });
  EXPECT_EQ(written,
            "Number of stock polygon sides [6] ? "
            "Stock across flats dimension [0.1875 in] ? ");
  EXPECT_EQ(sides, 6);
  EXPECT_EQ(flats, 0.1875);
}

TEST(Vin, WritesPercentSignsAndLongUnitsLiterally) {
  feed_stdin("");
  std::int16_t value = 0;
  const std::string unit = "% of the " + std::string(60, 'x');
  const std::string written =
      capture_stdout([&] { dialog::vin("50% %d", &value, "d", 50.0, unit.c_str()); });
  EXPECT_EQ(written, "50% %d [50 " + unit + "] ? ");
}

TEST(Vin, APromptLineLongerThanItsBufferIsWrittenWhole) {
  // Prompt, default and unit together of every length around the composed line's
  // room: each is written as it stands, and the reply is still read.
  for (const std::size_t prompt_size : {900u, 1009u, 1010u, 3000u}) {
    SCOPED_TRACE(prompt_size);
    feed_stdin("42\n");
    const std::string prompt(prompt_size, 'p');
    std::int16_t value = 0;
    const std::string written =
        capture_stdout([&] { dialog::vin(prompt.c_str(), &value, "d", 1234.0, "mm"); });
    EXPECT_EQ(written, prompt + " [1,234 mm] ? ");
    EXPECT_EQ(value, 42);
  }
  // The longest default a display shows, with a long unit.
  feed_stdin("");
  const std::string unit(600, 'u');
  double largest = 0;
  const std::string written = capture_stdout(
      [&] { dialog::vin("Q", &largest, "lf", std::numeric_limits<double>::max(), unit.c_str()); });
  EXPECT_EQ(written.substr(0, 7), "Q [179,");
  // 309 integer digits in 103 groups, and ten decimals, since none fewer reads back.
  EXPECT_EQ(written.size(), 3 + 309 + 102 + 11 + 1 + unit.size() + 4);
  EXPECT_EQ(written.substr(written.size() - unit.size() - 16), ".0000000000 " + unit + "] ? ");
}

TEST(Vin, ARefusedDefaultShowsTheRefusalInsideThePrompt) {
  // "%4000d" names a 16-bit integer and converts one, but its text does not fit a
  // display: the refusal stands where the default would, on the one prompt line, and
  // the reply is still read.
  feed_stdin("42\n");
  std::int16_t value = 0;
  EXPECT_EQ(capture_stdout([&] { dialog::vin("Q", &value, "%4000d", 6.0, "in"); }),
            "Q [vpr ERROR in] ? ");
  EXPECT_EQ(value, 42);
}

TEST(Vin, SixteenBitIntegers) {
  expect_asked<std::int16_t>({
      {"d", 2.9, "\n", "Q [2] ? ", 2},
      {"d", -2.9, "\n", "Q [-2] ? ", -2},
      {"d", 6, "  12abc\n", "Q [6] ? ", 12},
      {"d", 6, "abc\n", "Q [6] ? ", 6},
      {"d", 6, "   \n", "Q [6] ? ", 6},
      {"d", 6, "6.5\n", "Q [6] ? ", 6},
      {"d", 6, "70000\n", "Q [6] ? ", 6},  // out of range: no value
      {"d", 6, "-32768\n", "Q [6] ? ", -32768},
      {"d", 6, kOverlong, "Q [6] ? ", 6},
      {"d", 6, "", "Q [6] ? ", 6},
      {"d", 1234, "", "Q [1,234] ? ", 1234},
      {"%5d", 6, " 42\n", "Q [    6] ? ", 42},  // shown five wide, read with "%d"
      // Truncated through a 64-bit integer that saturates, then its low 16 bits.
      {"d", 1e30, "", "Q [-1] ? ", -1},
      {"d", kNaN, "", "Q [0] ? ", 0},
      {"d", 40000, "", "Q [-25,536] ? ", -25536},
      {"hd", -2.9, "", "Q [-2] ? ", -2},
      {"hd", 6, "-30000\n", "Q [6] ? ", -30000},
  });
  expect_asked<std::uint16_t>({
      {"u", -1.0, "\n", "Q [65,535] ? ", 65535},
      {"u", 40000, "", "Q [40,000] ? ", 40000},
      {"u", 7, "-1\n", "Q [7] ? ", 7},
      {"hu", 70000, "", "Q [4464] ? ", 4464},  // 70000 - 65536, never grouped
      {"hu", 7, "65535\n", "Q [7] ? ", 65535},
      {"hu", 7, "65536\n", "Q [7] ? ", 7},
  });
}

TEST(Vin, ThirtyTwoBitIntegers) {
  expect_asked<std::int32_t>({
      {"ld", 6, "-2147483648\n", "Q [6] ? ", -2147483647 - 1},
      {"ld", 6, "2147483648\n", "Q [6] ? ", 6},
      {"ld", 1e30, "", "Q [-1] ? ", -1},  // the low 32 bits of the largest 64-bit integer
      {"ld", -1e30, "", "Q [0] ? ", 0},   // and of the smallest
      {"ld", -123456.9, "", "Q [-123,456] ? ", -123456},
  });
  expect_asked<std::uint32_t>({
      {"lu", 3000000000.0, "", "Q [3,000,000,000] ? ", 3000000000u},
      {"lu", -1.0, "", "Q [4,294,967,295] ? ", 4294967295u},
      {"lu", 0, "4294967295\n", "Q [0] ? ", 4294967295u},
  });
}

TEST(Vin, Characters) {
  expect_asked<char>({
      {"c", 65, "xyz\n", "Q [A] ? ", 'x'},
      {"c", 65, " q\n", "Q [A] ? ", ' '},
      {"c", 65, "\n", "Q [A] ? ", 'A'},
      {"c", 65, "", "Q [A] ? ", 'A'},
      {"c", 321, "", "Q [A] ? ", 'A'},  // 321 = 256 + 65: its low 8 bits
  });
}

TEST(Vin, Reals) {
  constexpr float kFloatInf = std::numeric_limits<float>::infinity();
  expect_asked<double>({
      {"lf", 0.1875, "0.25\n", "Q [0.1875] ? ", 0.25},
      {"lf", 0.1875, "3/16\n", "Q [0.1875] ? ", 0.1875},
      {"lf", 0.045, "1-1/2\n", "Q [0.045] ? ", 1.5},
      {"lf", 0.1875, "abc\n", "Q [0.1875] ? ", 0.1875},
      {"lf", 0.1875, "", "Q [0.1875] ? ", 0.1875},
      {"%8.2lE", 0.1875, "1.5E2\n", "Q [187.5 E-3] ? ", 150.0},  // read with "%lE"
      {"lf\n", 0.1875, "\n", "Q [0.1875\n] ? ", 0.1875},
  });
  expect_asked<float>({
      {"f", 0.1, "\n", "Q [0.1] ? ", 0.1f},  // the nearest float, shown as it reads back
      {"%.3e", 0.1875, "2.5e-3\n", "Q [187.5 E-3] ? ", 0.0025f},  // read with "%e"
      {"f", 0.5, "3/16\n", "Q [0.5] ? ", 0.1875f},
      {"f", 0.5, "1e39\n", "Q [0.5] ? ", 0.5f},  // beyond the float range: no value
      {"f", 1e39, "", "Q [inf] ? ", kFloatInf},
      {"f", -1e39, "", "Q [-inf] ? ", -kFloatInf},
      {"f", 0.5, "", "Q [0.5] ? ", 0.5f},
  });
}

TEST(Vin, AFormatEndingInANewlineStartsTheRestOnANewLine) {
  feed_stdin("");
  double value = 0;
  EXPECT_EQ(capture_stdout([&] { dialog::vin("Q", &value, "lf\n", 0.1875, "in"); }),
            "Q [0.1875\n in] ? ");
}

TEST(Vin, TextVariables) {
  struct TextCase {
    std::string input;
    std::string stored;
  };
  const std::string longest(39, 'y');
  for (const TextCase& c : {
           TextCase{"\n", "abc"},
           {"", "abc"},
           {"  z\n", "  z"},
           {"50%\n", "50%"},
           {longest + "\n", longest},
           {longest + "y\n", "abc"},           // 40 characters do not fit
           {std::string("a\0b\n", 4), "abc"},  // a NUL would cut the text
           {kOverlong, "abc"},
       }) {
    SCOPED_TRACE("input '" + c.input + "'");
    feed_stdin(c.input);
    char text[48];
    std::memset(text, '#', sizeof text);
    std::memcpy(text, "abc", 4);
    const std::string written = capture_stdout([&] { dialog::vin("Q", text, "s", 1.0, "mm"); });
    EXPECT_EQ(written, "Q [abc] ? ");  // the current text, and no unit
    EXPECT_STREQ(text, c.stored.c_str());
    EXPECT_EQ(text[40], '#');
  }
}

TEST(Vin, AFormatNamingNoTypeReadsNothing) {
  feed_stdin("7\n");
  std::int16_t value = 3;
  std::string written = capture_stdout([&] { dialog::vin("Q", &value, "x", 1.0, "in"); });
  EXPECT_EQ(written, "Q [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(value, 3);

  written = capture_stdout([&] { dialog::vin("Q", &value, "d", 1.0, ""); });
  EXPECT_EQ(written, "Q [1] ? ");
  EXPECT_EQ(value, 7);  // the line was left for this question

  EXPECT_EQ(capture_stdout([&] { dialog::vin("Q", nullptr, "d", 1.0, ""); }), "Q [VIN ERROR\n");
}

// A format whose literal words make cf name another type than its conversion
// converts: "%d sides" and "d sides" are texts, "%d deg", "d deg" and "%u deg" floats,
// "%lf cm" and "lf cm" characters, "lf lbs" a text; "hf" (code 6, a 32-bit integer)
// spells a real conversion with a prefix no real takes. The variable, in a heap block
// of exactly each width a caller may give, is never touched and the reply line is
// left for the next question.
TEST(Vin, RefusesAConversionThatDoesNotTakeTheNamedType) {
  constexpr unsigned char kPattern = 0xa5;
  for (const char* fmt : {"%d sides", "%d deg", "%lf cm", "%u deg", "d sides", "d deg", "lf cm",
                          "lf lbs", "ld ft", "hf", "5.2d sides"}) {
    for (const std::size_t width : {1, 2, 4, 8, 40}) {
      SCOPED_TRACE(std::string("fmt '") + fmt + "', width " + std::to_string(width));
      feed_stdin("123\n");
      const std::unique_ptr<unsigned char[]> variable(new unsigned char[width]);
      std::memset(variable.get(), kPattern, width);
      const std::string written =
          capture_stdout([&] { dialog::vin("Q", variable.get(), fmt, 7.0, "in"); });
      EXPECT_EQ(written, "Q [\nVIN ERROR\n");
      for (std::size_t i = 0; i < width; ++i)
        EXPECT_EQ(variable[i], kPattern) << "byte " << i;
      std::int16_t next = 0;  // the line is still there for the next question
      capture_stdout([&] { dialog::vin("Q", &next, "d", 1.0, ""); });
      EXPECT_EQ(next, 123);
    }
  }
}

// A bare format whose leading letters reach no conversion letter names its type by
// cf's reading alone: "l" and "lbs" are texts, as they always were.
TEST(Vin, ABareFormatWithNoLeadingConversionKeepsCfsType) {
  for (const char* fmt : {"l", "lbs"}) {
    SCOPED_TRACE(fmt);
    feed_stdin("xyz\n");
    const std::unique_ptr<char[]> text(new char[40]{'a', 'b', 'c'});
    const std::string written = capture_stdout([&] { dialog::vin("Q", text.get(), fmt, 0.0, ""); });
    EXPECT_EQ(written, "Q [abc] ? ");
    EXPECT_STREQ(text.get(), "xyz");
  }
}

TEST(Vin, AConversionThatTakesTheNamedTypeReads) {
  feed_stdin("-123\nxyz\n");
  const std::unique_ptr<std::int16_t> short_value(new std::int16_t(0));
  const std::unique_ptr<char> letter(new char('#'));
  const std::string written = capture_stdout([&] {
    dialog::vin("Q", short_value.get(), "%hd", 7.0, "");
    dialog::vin("Q", letter.get(), "%c", 65.0, "");
  });
  EXPECT_EQ(written, "Q [7] ? Q [A] ? ");
  EXPECT_EQ(*short_value, -123);
  EXPECT_EQ(*letter, 'x');
}

TEST(Vin, StoresOnlyTheVariablesWidth) {
  struct WidthCase {
    const char* fmt;
    std::string input;
    std::size_t width;
  };
  for (const WidthCase& c : {WidthCase{"c", "x\n", 1},
                             {"c", "", 1},
                             {"d", "5\n", 2},
                             {"hu", "", 2},
                             {"ld", "5\n", 4},
                             {"lu", "", 4},
                             {"f", "5\n", 4},
                             {"f", "", 4},
                             {"lf", "", 8}}) {
    SCOPED_TRACE(std::string("fmt '") + c.fmt + "', input '" + c.input + "'");
    feed_stdin(c.input);
    unsigned char bytes[16];
    std::memset(bytes, 0x5a, sizeof bytes);
    capture_stdout([&] { dialog::vin("Q", bytes, c.fmt, 1.0, ""); });
    for (std::size_t i = c.width; i < sizeof bytes; ++i)
      EXPECT_EQ(bytes[i], 0x5a) << "byte " << i;
  }
}

// The number a text of the display denotes: its commas group digits, and " E"
// stands for the power of ten of engineering notation.
std::string plain_number(const std::string& text) {
  std::string number;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',') continue;
    if (text.compare(i, 2, " E") == 0) continue;  // the E itself is copied next
    number += text[i];
  }
  return number;
}

// The value of T nearest to that number, read by the C library: beyond the largest
// finite value the nearest is that value.
template <class T>
T nearest_to(const std::string& text) {
  const std::string number = plain_number(text);
  errno = 0;
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(std::strtoll(number.c_str(), nullptr, 10));
  } else {
    const T value = std::is_same_v<T, float> ? std::strtof(number.c_str(), nullptr)
                                             : std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
      return std::copysign(std::numeric_limits<T>::max(), value);
    return value;
  }
}

template <class T>
bool same_value(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
  }
  return a == b;
}

// Shows `value` as the default of a `fmt` question and types that text back as the
// reply: at its own question it is read whole, and at any question the value stored
// is the one nearest to what the text says.
template <class T>
void expect_read_back(const char* fmt, double value) {
  feed_stdin("");
  T shown{};
  const std::string prompt = capture_stdout([&] { dialog::vin("Q", &shown, fmt, value, ""); });
  ASSERT_TRUE(prompt.starts_with("Q [") && prompt.ends_with("] ? ")) << prompt;
  const std::string text = prompt.substr(3, prompt.size() - 7);
  const T expected = nearest_to<T>(text);
  for (const double default_asked : {value, 7.0, 8.0}) {
    feed_stdin(text + "\n");
    T stored{};
    capture_stdout([&] { dialog::vin("Q", &stored, fmt, default_asked, ""); });
    EXPECT_TRUE(same_value(stored, expected))
        << "fmt '" << fmt << "', value " << value << ", shown and typed as '" << text << "'";
    if (default_asked == value) {
      EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole)
          << "fmt '" << fmt << "', shown and typed as '" << text << "' (" << text.size()
          << " characters)";
    }
  }
}

// Every bare-letter format of every numeric type, with values across the type's
// range: its ends, values shown with commas, in engineering notation, with ten
// decimals, and not finite.
TEST(Vin, EveryShownDefaultReadsBackAsTheNumberItShows) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kDoubleMax = std::numeric_limits<double>::max();
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  struct Row {
    std::vector<const char*> formats;
    std::vector<double> values;
    void (*check)(const char*, double);
  };
  const std::vector<Row> rows = {
      {{"d", "i", "hd", "hi"},
       {-32768, 32767, 0, -1, 6, 999, 1000, -1234, 12345},
       expect_read_back<std::int16_t>},
      {{"u", "hu"}, {0, 65535, 999, 1000, 40000}, expect_read_back<std::uint16_t>},
      {{"ld", "li", "Ld", "Li"},
       {-2147483648.0, 2147483647, 0, -1234567, 1000, 65535},
       expect_read_back<std::int32_t>},
      {{"lu", "Lu"}, {0, 4294967295.0, 3000000000.0, 1000}, expect_read_back<std::uint32_t>},
      {{"e", "E", "f", "F", "g", "G"},
       {kFloatMax, -kFloatMax, std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(), 0, 0.1, 0.1875, 12345.678, -4.7e-7, 1e10,
        1234567.125, 1.0 / 3, 999999.99999999, kInf, -kInf, kNaN},
       expect_read_back<float>},
      {{"le", "lE", "lf", "lF", "lg", "lG", "Le", "LE", "Lf", "LF", "Lg", "LG"},
       {kDoubleMax,
        -kDoubleMax,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        0,
        0.045,
        0.1875,
        1.0 / 3,
        1e6 / 3,
        12345.678,
        0.00012,
        -4.7e-7,
        1e20,
        123456789.0,
        6.02e23,
        999999.99999999,
        -1234567.5,
        12345678.123456789,
        1e-300,
        kInf,
        -kInf,
        kNaN},
       expect_read_back<double>},
  };
  for (const Row& row : rows) {
    for (const char* fmt : row.formats) {
      for (const double value : row.values) {
        row.check(fmt, value);
      }
    }
  }
}

// The longest texts a question shows: every power of ten of the type's range and the
// largest values, in fixed notation with their commas, also with ten decimals, which
// for the largest double is 423 characters ("-1,797,693,...,368.0000000000": 309
// digits, 102 commas, the point and ten decimals).
TEST(Vin, EveryShownDefaultAcrossTheRangeReadsBack) {
  std::vector<double> doubles = {std::numeric_limits<double>::max(),
                                 std::nextafter(std::numeric_limits<double>::max(), 0.0),
                                 std::numeric_limits<double>::denorm_min()};
  for (int exponent = -323; exponent <= 308; ++exponent)
    doubles.push_back(std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr));
  for (const char* fmt : {"lf", "le", "lg", "%.10lf", "%.10le"}) {
    for (const double value : doubles) {
      expect_read_back<double>(fmt, value);
      expect_read_back<double>(fmt, -value);
    }
  }
  std::vector<double> floats = {std::numeric_limits<float>::max(),
                                std::nextafter(std::numeric_limits<float>::max(), 0.0f),
                                std::numeric_limits<float>::denorm_min()};
  for (int exponent = -45; exponent <= 38; ++exponent)
    floats.push_back(std::strtof(("1e" + std::to_string(exponent)).c_str(), nullptr));
  for (const char* fmt : {"f", "e", "g", "%.10f", "%.10e"}) {
    for (const double value : floats) {
      expect_read_back<float>(fmt, value);
      expect_read_back<float>(fmt, -value);
    }
  }
  // The longest of them, as the display writes it.
  feed_stdin("");
  double shown = 0;
  const std::string prompt = capture_stdout(
      [&] { dialog::vin("Q", &shown, "%.10lf", -std::numeric_limits<double>::max(), ""); });
  EXPECT_EQ(prompt.size(), 3 + 1 + 309 + 102 + 1 + 10 + 4);
}

}  // namespace
