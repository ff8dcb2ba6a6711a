// SPDX-License-Identifier: MIT
// Tests of the line reader: line ends, cut and overlong lines, read errors and lost
// input.
#include "terminal/line_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "support/console_capture.h"

namespace {

using namespace std::string_literals;

struct Line {
  std::string text;
  bool cut = false;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& line) {
  os << '"';
  for (const char c : line.text) {
    if (c == '\r') {
      os << "\\r";
    } else if (c == '\0') {
      os << "\\0";
    } else {
      os << c;
    }
  }
  return os << '"' << (line.cut ? " (cut)" : "");
}

constexpr char kGuard = '#';
constexpr std::size_t kGuardBytes = 16;

// Feeds `input` through a real stream and reads lines with a buffer of
// `buffer_size` bytes until no line comes back. Checks on every read that the
// kept text is terminated and that nothing past the buffer was touched.
std::vector<Line> read_all_lines(const std::string& input, std::size_t buffer_size) {
  std::FILE* in = std::tmpfile();
  EXPECT_NE(in, nullptr);
  if (in == nullptr) return {};
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);

  std::vector<char> storage(buffer_size + kGuardBytes, kGuard);
  const std::span<char> buffer(storage.data(), buffer_size);
  std::vector<Line> lines;
  for (;;) {
    const terminal::LineRead read = terminal::read_line(in, buffer);
    for (std::size_t i = buffer_size; i < storage.size(); ++i) {
      EXPECT_EQ(storage[i], kGuard) << "byte " << i << " past a buffer of " << buffer_size;
    }
    if (!read.got_line) break;
    EXPECT_LT(read.size, buffer_size);
    EXPECT_EQ(buffer[read.size], '\0');
    lines.push_back({std::string(buffer.data(), read.size), read.cut});
    if (lines.size() > input.size() + 1) {
      ADD_FAILURE() << "more lines than the input can hold";
      break;
    }
  }
  std::fclose(in);
  return lines;
}

struct LineCase {
  const char* what;
  std::string input;
  std::size_t buffer_size;
  std::vector<Line> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.what;
}

// "dos line end" becomes the test name "dos_line_end".
std::string case_name(const testing::TestParamInfo<LineCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

class ReadLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, DeliversTheLinesOfTheInput) {
  const LineCase& c = GetParam();
  EXPECT_EQ(read_all_lines(c.input, c.buffer_size), c.lines) << c.what;
}

const std::string kHundredThousand(100'000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    testing::Values(
        LineCase{"unix lines", "8\n1\n0.1\n", 40, {{"8"}, {"1"}, {"0.1"}}},
        LineCase{"dos lines", "8\r\n1\r\n", 40, {{"8"}, {"1"}}},
        LineCase{"lone carriage returns are kept",
                 "a\rb\n\r\r\nend\r",
                 40,
                 {{"a\rb"}, {"\r"}, {"end\r"}}},
        LineCase{"last line without newline", "abc\nlast", 40, {{"abc"}, {"last"}}},
        LineCase{"empty input", "", 40, {}},
        LineCase{"empty lines", "\n\r\n\nx", 40, {{""}, {""}, {""}, {"x"}}},
        LineCase{"nul byte kept", "a\0b\n"s, 40, {{"a\0b"s}}},
        LineCase{"exactly what fits", "abcd\nxy\n", 5, {{"abcd"}, {"xy"}}},
        LineCase{"dos line end right at the limit", "abcd\r\nxy", 5, {{"abcd"}, {"xy"}}},
        LineCase{"one too many", "abcde\nxy\n", 5, {{"abcd", true}, {"xy"}}},
        LineCase{"carriage return past the limit", "abcd\rz\nxy", 5, {{"abcd", true}, {"xy"}}},
        LineCase{"long last line", "abcdefgh", 5, {{"abcd", true}}},
        LineCase{"room for the terminator only", "abc\n\nz", 1, {{"", true}, {""}, {"", true}}},
        LineCase{"very long line",
                 kHundredThousand + "\r\nnext\n",
                 40,
                 {{std::string(39, 'x'), true}, {"next"}}}),
    case_name);

// Lines around the bound. The line end does not count towards it; a line past it is
// no line and is read no further than the character past the bound.
TEST(ReadLine, ALineLongerThanTheBoundIsLostAndNotDrained) {
  struct BoundCase {
    const char* what;
    std::string input;
    bool got_line;
    long stops_at;  // where the stream stands after the read
  };
  const std::string longest(terminal::kLongestLine, 'x');
  const long bound = static_cast<long>(terminal::kLongestLine);
  for (const BoundCase& c : {
           BoundCase{"longest line", longest + "\nnext\n", true, bound + 1},
           BoundCase{"longest line, dos line end", longest + "\r\nnext\n", true, bound + 2},
           BoundCase{"longest last line", longest, true, bound},
           BoundCase{"one past", longest + "x\nnext\n", false, bound + 1},
           BoundCase{"one past, last line", longest + "x", false, bound + 1},
           BoundCase{"carriage return past", longest + "\rx\n", false, bound + 2},
           BoundCase{"last line ending in a carriage return", longest + "\r", false, bound + 1},
       }) {
    SCOPED_TRACE(c.what);
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fwrite(c.input.data(), 1, c.input.size(), in);
    std::rewind(in);
    std::array<char, 40> buffer;
    buffer.fill(kGuard);
    const terminal::LineRead read = terminal::read_line(in, buffer);
    EXPECT_EQ(read.got_line, c.got_line);
    EXPECT_EQ(read.lost, !c.got_line);
    EXPECT_EQ(read.cut, c.got_line);
    EXPECT_EQ(std::string(buffer.data()), c.got_line ? std::string(39, 'x') : "");
    EXPECT_EQ(std::ftell(in), c.stops_at);
    std::fclose(in);
  }
}

TEST(ReadLine, TheEndOfTheInputIsNotALoss) {
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  std::array<char, 8> buffer;
  const terminal::LineRead read = terminal::read_line(in, buffer);
  EXPECT_FALSE(read.got_line);
  EXPECT_FALSE(read.lost);
  std::fclose(in);
}

TEST(ReadLine, ReadErrorDeliversNoLine) {
  std::FILE* write_only = std::tmpfile();
  ASSERT_NE(write_only, nullptr);
  std::fputs("data\n", write_only);
  std::rewind(write_only);
  // A stream opened only for writing fails every read.
  std::FILE* out = std::freopen(nullptr, "w", write_only);
  ASSERT_NE(out, nullptr);
  std::array<char, 8> buffer;
  buffer.fill(kGuard);
  const terminal::LineRead read = terminal::read_line(out, buffer);
  EXPECT_FALSE(read.got_line);
  EXPECT_TRUE(read.lost);
  EXPECT_TRUE(std::ferror(out));
  EXPECT_EQ(buffer[0], '\0');
  std::fclose(out);
}

TEST(ReadLine, EmptyBufferReadsNothing) {
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  std::fputs("kept\n", in);
  std::rewind(in);
  EXPECT_FALSE(terminal::read_line(in, std::span<char>()).got_line);
  std::array<char, 8> buffer;
  const terminal::LineRead read = terminal::read_line(in, buffer);
  EXPECT_TRUE(read.got_line);
  EXPECT_EQ(std::string(buffer.data(), read.size), "kept");
  std::fclose(in);
}

// Standard input stays lost once lost: nothing more is read from it, until a caller
// that put a new stream behind it restarts it.
TEST(ReadLineOnStandardInput, StaysLostOnceLost) {
  test_support::feed_stdin(std::string(terminal::kLongestLine + 1, 'x') + "\n4\n");
  std::array<char, 8> buffer;
  EXPECT_TRUE(terminal::read_line(buffer).lost);
  const terminal::LineRead again = terminal::read_line(buffer);
  EXPECT_FALSE(again.got_line);
  EXPECT_TRUE(again.lost);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(std::ftell(stdin), static_cast<long>(terminal::kLongestLine) + 1);
  EXPECT_TRUE(terminal::input_lost());

  test_support::feed_stdin("4\n");
  terminal::restart_input();
  EXPECT_FALSE(terminal::input_lost());
  const terminal::LineRead fresh = terminal::read_line(buffer);
  EXPECT_TRUE(fresh.got_line);
  EXPECT_EQ(std::string(buffer.data(), fresh.size), "4");
}

TEST(ReadLineOnStandardInput, AReadErrorLosesIt) {
  // A directory opens for reading, but every read of it fails.
  ASSERT_NE(std::freopen("/", "r", stdin), nullptr);
  terminal::restart_input();
  std::array<char, 8> buffer;
  EXPECT_TRUE(terminal::read_line(buffer).lost);
  EXPECT_TRUE(terminal::input_lost());

  test_support::feed_stdin("");
  terminal::restart_input();
  EXPECT_FALSE(terminal::read_line(buffer).lost);  // the end of the input is not a loss
  EXPECT_FALSE(terminal::input_lost());
}

}  // namespace
