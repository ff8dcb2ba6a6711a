// Value input: the prompt line vin writes and the value it leaves in the variable,
// with standard input fed from a text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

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

const std::string kOverlong = "12" + std::string(300, ' ');  // cut by the line reader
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
  // "lf cm" names a character (the c of "cm"), whose display the real conversion it
  // is completed to refuses; the reply is still read as a character. (With "%" the
  // format itself would be refused: see below.)
  feed_stdin("z\n");
  char letter = 0;
  EXPECT_EQ(capture_stdout([&] { dialog::vin("Q", &letter, "lf cm", 65.0, "in"); }),
            "Q [vpr ERROR\n in] ? ");
  EXPECT_EQ(letter, 'z');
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

// A format with "%" whose literal words make cf name another type than its conversion
// converts: "%d sides" is a text, "%d deg" and "%u deg" floats, "%lf cm" a character.
// The variable, in a heap block of exactly each width a caller may give, is never
// touched and the reply line is left for the next question.
TEST(Vin, RefusesAConversionThatDoesNotTakeTheNamedType) {
  constexpr unsigned char kPattern = 0xa5;
  for (const char* fmt : {"%d sides", "%d deg", "%lf cm", "%u deg"}) {
    for (const std::size_t width : {1, 2, 4, 8, 40}) {
      SCOPED_TRACE(std::string("fmt '") + fmt + "', width " + std::to_string(width));
      feed_stdin("123\n");
      const std::unique_ptr<unsigned char[]> variable(new unsigned char[width]);
      std::memset(variable.get(), kPattern, width);
      const std::string written =
          capture_stdout([&] { dialog::vin("Q", variable.get(), fmt, 7.0, "in"); });
      EXPECT_EQ(written, "Q [VIN ERROR\n");
      for (std::size_t i = 0; i < width; ++i)
        EXPECT_EQ(variable[i], kPattern) << "byte " << i;
      std::int16_t next = 0;  // the line is still there for the next question
      capture_stdout([&] { dialog::vin("Q", &next, "d", 1.0, ""); });
      EXPECT_EQ(next, 123);
    }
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

}  // namespace
