// SPDX-License-Identifier: MIT
// Replies read whole, against both ways of asking: at a terminal a reply that is not
// read whole is told in one line and the question asked again; from a pipe or a file
// it is used as the start of the reply reads, and one line on standard error says so.
// Standard input is a file in both; the terminal's way is taken by the console's own
// switch for the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "support/console_capture.h"
#include "terminal/line_input.h"

namespace {

using test_support::capture_stderr;
using test_support::capture_stdout;
using test_support::feed_stdin;

// One reply with its outcome under both ways of asking. An empty notice is the mark of a reply
// read whole, and expect_replies takes every branch from it, so a case with a notice needs its
// logged line too, and one without leaves both empty.
template <class T>
struct ReplyCase {
  const char* fmt;
  // Also the value expected at a terminal after a refusal, cast to T; only the pipe's check then
  // looks at value.
  double dflt;
  const char* unit;
  std::string reply;
  T value;             // what is stored: read whole, or from a pipe as its start reads
  std::string notice;  // at a terminal, the line before it is asked again; "" read whole
  std::string logged;  // from a pipe, the line on standard error
};

// The prompt of question "Q" with the default shown as `shown`.
std::string prompt(const std::string& shown, const char* unit) {
  // With "0.1875" and "in" this gives "Q [0.1875 in] ? ". An empty unit adds no blank either: "Q
  // [6] ? ".
  return "Q [" + shown + (*unit != '\0' ? std::string(" ") + unit : "") + "] ? ";
}

// Holds the console's switch for one scope, so that a test which leaves early does not pass its
// mode on to the next. The destructor sets the switch to false, not to what it was before: an
// inner object would end the outer one's terminal mode.
class TerminalMode {
 public:
  explicit TerminalMode(bool on) { terminal::take_input_as_terminal(on); }
  ~TerminalMode() { terminal::take_input_as_terminal(false); }
  // A copy would turn the switch off when it is destroyed, while the original is still in use.
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;
};

// Equality as these tests need it: == alone would fail NaN against NaN and would let -0.0 pass for
// 0.0.
template <class T>
bool same(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  } else {
    return a == b;
  }
}

// Asks each case both ways. At a terminal a refused reply is followed by an empty one,
// which keeps the default.
template <class T>
void expect_replies(const std::string& shown, std::initializer_list<ReplyCase<T>> cases) {
  for (const ReplyCase<T>& c : cases) {
    // The same checks run for every case in the table, so a failure has to name the format and the
    // reply it came from.
    SCOPED_TRACE(std::string("fmt '") + c.fmt + "', reply '" + c.reply + "'");
    const std::string asked = prompt(shown, c.unit);
    const bool whole = c.notice.empty();
    {
      // Lives to the end of the block, past the question and the checks, and is gone before the
      // pipe's turn sets its own mode.
      const TerminalMode terminal_mode(true);
      terminal::restart_input();
      // The second, empty line answers the repeated question. After a reply read whole it is left
      // over, and the next restart drops it.
      feed_stdin(c.reply + "\n\n");
      // Zero differs from most of the expected values, so a question that stores nothing is
      // noticed.
      T variable{};
      std::string written;
      // The two captures are nested because both streams are wanted from a single question; the
      // inner text leaves through written, as the outer call returns only standard error.
      const std::string logged = capture_stderr([&] {
        written = capture_stdout([&] { dialog::vin("Q", &variable, c.fmt, c.dflt, c.unit); });
      });
      // The notice follows the prompt on the same line, since input from a file shows no typed
      // line end. For "6.5" the text is "Q [6] ? ", then "  '6.5': give a whole number" and a line
      // end, then the prompt again.
      EXPECT_EQ(written, whole ? asked : asked + c.notice + "\n" + asked);
      EXPECT_EQ(logged, "");
      // The start of a refused reply is not kept: "1//2" ends as the default 0.1875 here, but as 1
      // from a pipe.
      const T expected = whole ? c.value : static_cast<T>(c.dflt);
      EXPECT_TRUE(same(variable, expected)) << "at a terminal: " << +variable;
      // The last reply decides: a refusal followed by an empty line counts as the default taken.
      EXPECT_EQ(dialog::vin_reply(), whole ? dialog::kReplyReadWhole : dialog::kReplyDefault);
    }
    {
      const TerminalMode terminal_mode(false);
      terminal::restart_input();
      // One line is enough, because from a pipe the question is not asked again.
      feed_stdin(c.reply + "\n");
      T variable{};
      std::string written;
      const std::string logged = capture_stderr([&] {
        written = capture_stdout([&] { dialog::vin("Q", &variable, c.fmt, c.dflt, c.unit); });
      });
      // The prompt is the same as at a terminal and appears once; the complaint goes to standard
      // error only.
      EXPECT_EQ(written, asked);
      EXPECT_EQ(logged, whole ? "" : c.logged + "\n");
      EXPECT_TRUE(same(variable, c.value)) << "from a pipe: " << +variable;
      EXPECT_EQ(dialog::vin_reply(), whole ? dialog::kReplyReadWhole : dialog::kReplyNotWholeUsed);
    }
  }
}

// Hand-worked values: an inch is 25.4 mm and 1000 thou, a millimetre 1000 µm.
TEST(Replies, ToALengthQuestion) {
  const std::string log = "line 1, 'Q': ";
  expect_replies<double>(
      "0.1875",
      {
          // Read whole.
          {"lf", 0.1875, "in", "0.25", 0.25, "", ""},
          {"lf", 0.1875, "in", "  3/16 ", 0.1875, "", ""},
          {"lf", 0.1875, "in", "1 1/2 in", 1.5, "", ""},
          {"lf", 0.1875, "in", "1-1/2", 1.5, "", ""},
          {"lf", 0.1875, "in", "0,045", 0.045, "", ""},
          {"lf", 0.1875, "in", "1,234.5", 1234.5, "", ""},
          {"lf", 0.1875, "in", "187.5 E-3", 0.1875, "", ""},
          {"lf", 0.1875, "in", "4.7625 mm", 0.1875, "", ""},
          {"lf", 0.1875, "in", "0.0254 m", 1.0, "", ""},
          {"lf", 0.1875, "in", "1 ft", 12.0, "", ""},
          {"lf", 0.1875, "in", "45 thou", 0.045, "", ""},
          {"lf", 0.1875, "in", "45 mils", 0.045, "", ""},
          {"lf", 0.1875, "in", "4762.5 \xc2\xb5m", 0.1875, "", ""},
          {"lf", 0.1875, "in", "4762.5 um", 0.1875, "", ""},
          {"lf", 0.1875, "in", "\xc2\xbe", 0.75, "", ""},
          {"lf", 0.1875, "in", "1\xc2\xbe", 1.75, "", ""},
          {"lf", 0.1875, "in", "1 \xc2\xbe", 1.75, "", ""},
          {"lf", 0.1875, "in", "1-\xc2\xbe", 1.75, "", ""},
          {"lf", 0.1875, "in", "3/16\xe2\x80\xb3", 0.1875, "", ""},
          {"lf", 0.1875, "in", "1\xe2\x80\xb2", 12.0, "", ""},
          // Not read whole. From a pipe, the start is read as it always was.
          {"lf", 0.1875, "in", "o.5", 0.1875,
           "  'o.5' is not a number: type a number such as 0.1875, 3/16 or 4.76 mm",
           log + "'o.5' is not a number; used 0.1875 in"},
          {"lf", 0.1875, "in", "3/0", 0.1875,
           "  '3/0' divides by zero: give a fraction such as 3/16",
           log + "'3/0' divides by zero; used 0.1875 in"},
          {"lf", 0.1875, "in", "1//2", 1.0,
           "  '1//2' has more after its number: type the number alone, or with its unit",
           log + "'1//2' has more after its number; used 1 in"},
          {"lf", 0.1875, "in", "0..5", 0.0,
           "  '0..5' has more after its number: type the number alone, or with its unit",
           log + "'0..5' has more after its number; used 0 in"},
          {"lf", 0.1875, "in", "1.2.3", 1.2,
           "  '1.2.3' has more after its number: type the number alone, or with its unit",
           log + "'1.2.3' has more after its number; used 1.2 in"},
          {"lf", 0.1875, "in", "1 1/2/3", 1.5,
           "  '1 1/2/3' has more after its number: type the number alone, or with its unit",
           log + "'1 1/2/3' has more after its number; used 1.5 in"},
          {"lf", 0.1875, "in", "3/16 0.03", 0.1875,
           "  '3/16 0.03' holds more than one number: give one number, in one unit",
           log + "'3/16 0.03' holds more than one number; used 0.1875 in"},
          {"lf", 0.1875, "in", "5 ft 3 in", 0.1875,
           "  '5 ft 3 in' holds more than one number: give one number, in one unit",
           log + "'5 ft 3 in' holds more than one number; used 0.1875 in"},
          {"lf", 0.1875, "in", "8mm hex", 0.1875,
           "  '8mm hex' has a word after its number: type the number alone, or with its unit",
           log + "'8mm hex' has a word after its number; used 0.1875 in"},
          {"lf", 0.1875, "in", "4.76 mmm", 4.76,
           "  '4.76 mmm': 'mmm' is not a unit of length: write in, ft, thou, mm, cm, m or "
           "\xc2\xb5m",
           log + "'4.76 mmm' has a word after its number that is no unit of length; used 4.76 in"},
          {"lf", 0.1875, "in", "1,125", 1125.0,
           "  '1,125' could be 1125 or 1.125: write it with a point, or without the comma",
           log + "'1,125' could be 1125 or 1.125; used 1125 in"},
          {"lf", 0.1875, "in", "1,143 mm", 45.0,
           "  '1,143 mm' could be 1143 or 1.143: write it with a point, or without the comma",
           log + "'1,143 mm' could be 1143 or 1.143; used 45 in"},
          {"lf", 0.1875, "in", "1e400", 0.1875, "  '1e400' is out of range: give a smaller number",
           log + "'1e400' is out of range; used 0.1875 in"},
          {"lf", 0.1875, "in", "1,,5", 0.1875,
           "  '1,,5' is not a number: type a number such as 0.1875, 3/16 or 4.76 mm",
           log + "'1,,5' is not a number; used 0.1875 in"},
          // Past the limit, every default shown and more: quoted by its first 256
          // characters.
          {"lf", 0.1875, "in", std::string(600, '1'), 0.1875,
           "  '" + std::string(256, '1') + "...' is too long: type a shorter one",
           log + "'" + std::string(256, '1') + "...' is too long; used 0.1875 in"},
          // As a word processor or a typewriter writes the slash and the marks.
          {"lf", 0.1875, "in",
           "3\xe2\x81\x84"
           "16",
           0.1875, "", ""},
          {"lf", 0.1875, "in", ".1875\xe2\x80\x9d", 0.1875, "", ""},
          {"lf", 0.1875, "in", "1''", 1.0, "", ""},
          {"lf", 0.1875, "in", "1\xe2\x80\x99", 12.0, "", ""},
          // A mixed number's fraction is below 1 and has no sign of its own: from a
          // pipe the whole number is the start that reads.
          {"lf", 0.1875, "in", "1 3/2", 1.0,
           "  '1 3/2' is a mixed number whose fraction is 1 or more: write its fraction below "
           "1, as in 1 3/32, or the whole as one fraction",
           log + "'1 3/2' is a mixed number whose fraction is 1 or more; used 1 in"},
          {"lf", 0.1875, "in", "2 -1/2", 2.0,
           "  '2 -1/2' is a mixed number whose fraction has a sign of its own: write 1-1/2 or "
           "1 1/2 for one and a half, a sign only before the whole number",
           log + "'2 -1/2' is a mixed number whose fraction has a sign of its own; used 2 in"},
          {"lf", 0.1875, "in", "3/16 0.045 1", 0.1875,
           "  '3/16 0.045 1' holds several answers: give one answer per line",
           log + "'3/16 0.045 1' holds several answers; used 0.1875 in"},
          // What shows as nothing or as another character is named.
          {"lf", 0.1875, "in",
           "\xc2\xa0"
           "0.1875",
           0.1875,
           "  '<no-break space>0.1875' is not a number: type a number such as 0.1875, 3/16 or "
           "4.76 mm",
           log + "'<no-break space>0.1875' is not a number; used 0.1875 in"},
          // Control characters are shown escaped: the line stays one line.
          {"lf", 0.1875, "in", "\t\x1b[2J", 0.1875,
           "  '\\t\\x1b[2J' is not a number: type a number such as 0.1875, 3/16 or 4.76 mm",
           log + "'\\t\\x1b[2J' is not a number; used 0.1875 in"},
      });
}

// A fraction is how a length in inches is written: with no unit, to a question in
// millimetres (or another metric unit), it could be either; with one it is converted.
TEST(Replies, ToAMetricQuestion) {
  const std::string log = "line 1, 'Q': ";
  // A decimal without a unit is in millimetres, but a bare fraction is refused, and the message
  // works out both readings: 3/16 in is 0.1875 * 25.4 = 4.7625 mm, against 0.1875 mm. A pipe takes
  // the second, the question's own unit.
  expect_replies<double>(
      "4.7625",
      {
          {"lf", 4.7625, "mm", "3/16 in", 4.7625, "", ""},
          {"lf", 4.7625, "mm", "3/16\"", 4.7625, "", ""},
          {"lf", 4.7625, "mm", "4.7625", 4.7625, "", ""},
          {"lf", 4.7625, "mm", "3/16 mm", 0.1875, "", ""},
          {"lf", 4.7625, "mm", "3/16", 0.1875,
           "  '3/16' could be 3/16 in (4.7625 mm) or 0.1875 mm: give its unit, or the length as "
           "a decimal",
           log + "'3/16' could be 3/16 in (4.7625 mm) or 0.1875 mm; used 0.1875 mm"},
          {"lf", 4.7625, "mm", "\xc2\xbe", 0.75,
           "  '\xc2\xbe' could be \xc2\xbe in (19.05 mm) or 0.75 mm: give its unit, or the "
           "length as a decimal",
           log + "'\xc2\xbe' could be \xc2\xbe in (19.05 mm) or 0.75 mm; used 0.75 mm"},
          {"lf", 4.7625, "mm", "o.5", 4.7625,
           "  'o.5' is not a number: type a number such as 4.7625, 4.76 or 3/16 in",
           log + "'o.5' is not a number; used 4.7625 mm"},
          {"lf", 4.7625, "mm", "3/0", 4.7625,
           "  '3/0' divides by zero: give a fraction such as 3/16 in",
           log + "'3/0' divides by zero; used 4.7625 mm"},
      });
  // A call of its own, as the default shown belongs to the call. The reply is quoted with its
  // blanks, but the reading offered has none: 1 1/2 in is 1.5 * 2.54 = 3.81 cm.
  expect_replies<double>(
      "1", {{"lf", 1, "cm", " 1 1/2 ", 1.5,
             "  ' 1 1/2 ' could be 1 1/2 in (3.81 cm) or 1.5 cm: give its unit, or the length as "
             "a decimal",
             log + "' 1 1/2 ' could be 1 1/2 in (3.81 cm) or 1.5 cm; used 1.5 cm"}});
}

// The exception to the comma rule: "1,125" is refused where the default is 0.1875, but here it is
// the very text in the brackets, so it can only mean 1125.
TEST(Replies, ADefaultShownWithACommaReadsBackAsItself) {
  expect_replies<double>("1,125", {{"lf", 1125, "in", "1,125", 1125.0, "", ""}});
}

// The line end in the format belongs to the prompt, which becomes "Q [2.5", a line end, then " in]
// ? ". Both messages name the default as plain 2.5, so each stays on one line.
TEST(Replies, ADefaultThatEndsItsLineStaysOutOfTheMessagesLines) {
  expect_replies<double>("2.5\n",
                         {{"lf\n", 2.5, "in", "x", 2.5,
                           "  'x' is not a number: type a number such as 2.5, 3/16 or 4.76 mm",
                           "line 1, 'Q': 'x' is not a number; used 2.5 in"}});
}

TEST(Replies, ToAnIntegerQuestion) {
  const std::string log = "line 1, 'Q': ";
  expect_replies<std::int16_t>(
      "6",
      {
          {"d", 6, "", "8", 8, "", ""},
          {"d", 6, "", " -6 ", -6, "", ""},
          {"d", 6, "", "6.0", 6, "", ""},
          {"d", 6, "", "6.5", 6, "  '6.5': give a whole number",
           log + "'6.5' is not a whole number; used 6"},
          {"d", 6, "", "6,5", 6, "  '6,5': give a whole number",
           log + "'6,5' is not a whole number; used 6"},
          {"d", 6, "", "3/16", 3, "  '3/16': give a whole number",
           log + "'3/16' is not a whole number; used 3"},
          {"d", 6, "", "8 sides", 8,
           "  '8 sides' has a word after its number: type the number alone",
           log + "'8 sides' has a word after its number; used 8"},
          {"d", 6, "", "12abc", 12, "  '12abc' has a word after its number: type the number alone",
           log + "'12abc' has a word after its number; used 12"},
          {"d", 6, "", "square", 6, "  'square' is not a number: type a whole number such as 6",
           log + "'square' is not a number; used 6"},
          {"d", 6, "", "70000", 6,
           "  '70000' is out of range: give a whole number from -32768 to 32767",
           log + "'70000' is out of range; used 6"},
          {"d", 6, "", "8 3/16 0.045", 8,
           "  '8 3/16 0.045' holds several answers: give one answer per line",
           log + "'8 3/16 0.045' holds several answers; used 8"},
          {"d", 6, "",
           "\xef\xbb\xbf"
           "8",
           6, "  '<byte-order mark>8' is not a number: type a whole number such as 6",
           log + "'<byte-order mark>8' is not a number; used 6"},
          {"d", 6, "",
           "\xe2\x88\x92"
           "6",
           6, "  '<minus sign>6' is not a number: type a whole number such as 6",
           log + "'<minus sign>6' is not a number; used 6"},
          {"d", 6, "", "1,000", 1000,
           "  '1,000' could be 1000 or 1.000: write it with a point, or without the comma",
           log + "'1,000' could be 1000 or 1.000; used 1000"},
      });
}

TEST(Replies, ATextLongerThanTheVariableHolds) {
  // One character too many: the array of 40 has room for 39 and the terminating null.
  const std::string reply(40, 'y');
  {
    const TerminalMode terminal_mode(true);
    terminal::restart_input();
    feed_stdin(reply + "\nshort\n");
    // For a text the default is what the variable already holds: the prompt shows "part", not the
    // 0 passed as a number.
    char text[40] = "part";
    const std::string written = capture_stdout([&] { dialog::vin("Name", text, "s", 0, ""); });
    EXPECT_EQ(written, "Name [part] ?   '" + reply +
                           "' is too long: type at most 39 characters\nName [part] ? ");
    EXPECT_STREQ(text, "short");
  }
  // The terminal's object has ended with its block, so this one can last to the end of the test.
  const TerminalMode terminal_mode(false);
  terminal::restart_input();
  feed_stdin(reply + "\n");
  char text[40] = "part";
  // The inner capture only keeps the prompt out of the test's own output; its text is dropped.
  const std::string logged =
      capture_stderr([&] { capture_stdout([&] { dialog::vin("Name", text, "s", 0, ""); }); });
  // A text that is too long is not cut to fit: the variable keeps "part" whole.
  EXPECT_EQ(logged, "line 1, 'Name': '" + reply + "' is too long; used 'part'\n");
  EXPECT_STREQ(text, "part");
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyNotWholeUsed);
}

TEST(Replies, NamesAreReadWholeInAnyLetterCase) {
  // 6.9 is not a whole number on purpose, to show how a name's value reaches an integer variable.
  const dialog::vin_name names[] = {{"square", 4}, {"hex", 6.9}};
  for (const bool at_terminal : {true, false}) {
    const TerminalMode terminal_mode(at_terminal);
    terminal::restart_input();
    // One line for each of the three questions below, so the input is restarted once per mode and
    // not once per question. The 5 is no name in the list: a plain number is still accepted.
    feed_stdin(" Square \nHEX\n5\n");
    std::int16_t sides[3] = {};
    capture_stdout([&] {
      for (std::int16_t& s : sides) {
        dialog::vin_names("Q", &s, "d", 0, "", names, 2);
        // Checked inside the loop, because vin_reply tells only of the latest question.
        EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole);
      }
    });
    EXPECT_EQ(sides[0], 4);
    EXPECT_EQ(sides[1], 6);  // converted as a default is: truncated
    EXPECT_EQ(sides[2], 5);
  }
}

// A message names the caller's texts, of any length: one far longer than a message's
// buffer is written whole, in its order.
TEST(Replies, AMessageNamingLongTextsIsWrittenWhole) {
  const std::string unit(20000, 'u');
  expect_replies<double>("5", {{"lf", 5, unit.c_str(), "abc", 5,
                                "  'abc' is not a number: type a number such as 5 or 3/16",
                                "line 1, 'Q': 'abc' is not a number; used 5 " + unit}});

  std::vector<std::string> spelled;
  std::vector<dialog::vin_name> names;
  for (char letter = 'a'; letter <= 'i'; ++letter)
    spelled.emplace_back(3000, letter);
  for (const std::string& name : spelled)
    names.push_back({name.c_str(), 1});
  const TerminalMode terminal_mode(true);
  terminal::restart_input();
  feed_stdin("abc\n\n");
  std::int16_t sides = 0;
  const std::string written = capture_stdout(
      [&] { dialog::vin_names("Q", &sides, "d", 6, "", names.data(), names.size()); });
  std::string told = "  'abc' is not a number: type a whole number such as 6, or a name: ";
  for (std::size_t i = 0; i < 8; ++i)  // the first eight of the nine
    told += (i > 0 ? ", " : "") + spelled[i];
  EXPECT_EQ(written, "Q [6] ? " + told + " ...\nQ [6] ? ");
  EXPECT_EQ(sides, 6);
}

TEST(Replies, WhatTheCallerIsTold) {
  std::int16_t value = 0;
  // Asks one question with default 6 on the given input and returns how it was answered. The
  // variable is shared by all the calls, so the checks on value below depend on their order.
  const auto asked = [&](std::string_view input, bool at_terminal) {
    const TerminalMode terminal_mode(at_terminal);
    terminal::restart_input();
    feed_stdin(input);
    capture_stderr([&] { capture_stdout([&] { dialog::vin("Q", &value, "d", 6, ""); }); });
    return dialog::vin_reply();
  };
  EXPECT_EQ(asked("\n", true), dialog::kReplyDefault);
  // No input at all counts as the default taken, just like the empty line above.
  EXPECT_EQ(asked("", false), dialog::kReplyDefault);
  EXPECT_EQ(asked("x\n", true), dialog::kReplyNotWholeRefused);  // then the end of the input
  EXPECT_EQ(value, 6);
  EXPECT_EQ(asked("x\n7\n", true), dialog::kReplyReadWhole);
  EXPECT_EQ(value, 7);
  // 2^20 + 1 = 1048577 digits with no line end. Such a line is reported as lost input, not as a
  // number out of range, and the variable goes from 7 back to the default 6.
  EXPECT_EQ(asked(std::string((1 << 20) + 1, '7'), false), dialog::kReplyInputLost);
  EXPECT_EQ(value, 6);
  // No input is prepared, as with this format nothing is asked.
  capture_stdout([&] { dialog::vin("Q", &value, "x", 6, ""); });
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyNotAsked);
}

// A least value: at a terminal a smaller one is told and asked again, and the end of
// the input after it keeps the default and says it was refused; from a pipe it is
// used as it stands, with nothing on standard error (its caller judges it).
TEST(Replies, AValueLessThanTheLeastIsAskedAgainAtATerminal) {
  const dialog::vin_name names[] = {{"line", 2}};
  const auto asked = [&](std::string_view input, bool at_terminal, auto& value, const char* fmt,
                         double least, std::string& logged) {
    const TerminalMode terminal_mode(at_terminal);
    terminal::restart_input();
    feed_stdin(input);
    std::string written;
    logged = capture_stderr([&] {
      written =
          capture_stdout([&] { dialog::vin_least("Q", &value, fmt, 6, "in", names, 1, least); });
    });
    return written;
  };
  std::string logged;
  std::int16_t sides = 0;
  EXPECT_EQ(asked("-6\n2\n4\n", true, sides, "d", 3, logged),
            "Q [6 in] ?   '-6' is less than 3: give a whole number from 3 to 32767\n"
            "Q [6 in] ?   '2' is less than 3: give a whole number from 3 to 32767\n"
            "Q [6 in] ? ");
  EXPECT_EQ(sides, 4);
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole);
  EXPECT_EQ(asked("70000\n", true, sides, "d", 3, logged),  // out of range names the least too
            "Q [6 in] ?   '70000' is out of range: give a whole number from 3 to 32767\n"
            "Q [6 in] ? ");
  // A word that is none of the names is told with the names the question takes.
  EXPECT_EQ(asked("lin\n4\n", true, sides, "d", 3, logged),
            "Q [6 in] ?   'lin' is not a number: type a whole number such as 6, or a name: line\n"
            "Q [6 in] ? ");
  EXPECT_EQ(asked("line\n", true, sides, "d", 3, logged), "Q [6 in] ? ");
  EXPECT_EQ(sides, 2);  // a name is the caller's own value
  double flats = 0;
  EXPECT_EQ(asked("-3/16\n", true, flats, "lf", 0, logged),
            "Q [6 in] ?   '-3/16' is less than 0: give 0 or more\nQ [6 in] ? ");
  EXPECT_EQ(flats, 6.0);
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyNotWholeRefused);  // then the end of the input
  EXPECT_EQ(asked("-0\n", true, flats, "lf", 0, logged), "Q [6 in] ? ");
  EXPECT_TRUE(std::signbit(flats));

  EXPECT_EQ(asked("-3/16\n", false, flats, "lf", 0, logged), "Q [6 in] ? ");
  EXPECT_EQ(flats, -0.1875);
  EXPECT_EQ(logged, "");
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole);
}

// The least is told as itself, whatever the question's format makes of its values:
// not padded by a width, not rounded to the format's decimals (0.25 under "%.1lf"
// would read "less than 0.2: give 0.2 or more" of 0.24), written out in full.
TEST(Replies, TheLeastIsToldAsItselfWhateverTheFormatShows) {
  const auto told = [](const std::string& reply, auto value, const char* fmt, double least) {
    const TerminalMode terminal_mode(true);
    terminal::restart_input();
    feed_stdin(reply + "\n");
    std::string written;
    capture_stderr([&] {
      written =
          capture_stdout([&] { dialog::vin_least("Q", &value, fmt, 6, "", nullptr, 0, least); });
    });
    // The message, between the first prompt and the second.
    const std::size_t from = written.find("?   ");
    const std::size_t to = written.find('\n', from);
    return from == std::string::npos || to == std::string::npos
               ? written
               : written.substr(from + 4, to - from - 4);
  };
  struct Case {
    const char* fmt;
    double least;
    const char* reply;
    const char* message;
  };
  for (const Case& c : {
           Case{"%4d", 3, "2", "'2' is less than 3: give a whole number from 3 to 32767"},
           Case{"%+d", 3, "-6", "'-6' is less than 3: give a whole number from 3 to 32767"},
       }) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(told(c.reply, std::int16_t{0}, c.fmt, c.least), c.message);
  }
  for (const Case& c : {
           Case{"%.1lf", 0.25, "0.24", "'0.24' is less than 0.25: give 0.25 or more"},
           Case{"%.0lf", 2.5, "2", "'2' is less than 2.5: give 2.5 or more"},
           Case{"%8.3lf", -1.0625, "-2", "'-2' is less than -1.0625: give -1.0625 or more"},
           Case{"%.2le", 1234.5, "1e3", "'1e3' is less than 1234.5: give 1234.5 or more"},
           Case{"lf", 0.000125, "0", "'0' is less than 0.000125: give 0.000125 or more"},
           Case{"lf", 1e-300, "0", "'0' is less than 1e-300: give 1e-300 or more"},
       }) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(told(c.reply, 0.0, c.fmt, c.least), c.message);
  }
  // A float's least as the float nearest it, in its own fewest digits: 0.1, not the
  // double 0.100000001490116... that the float is.
  EXPECT_EQ(told("0.05", 0.0f, "%.3f", 0.1), "'0.05' is less than 0.1: give 0.1 or more");
}

// A least is a bound on the replies an integer variable takes, not a value stored in
// it: the whole numbers not below it, within the type's range. A NaN bounds nothing.
template <class T>
void expect_least_bound(const char* fmt, double least, std::string_view reply, bool taken) {
  const TerminalMode terminal_mode(true);
  terminal::restart_input();
  feed_stdin(std::string(reply) + "\n");
  T value{};
  capture_stderr([&] {
    capture_stdout([&] { dialog::vin_least("Q", &value, fmt, 6, "", nullptr, 0, least); });
  });
  SCOPED_TRACE(testing::Message() << fmt << " least " << least << ", reply " << reply);
  EXPECT_EQ(dialog::vin_reply(), taken ? dialog::kReplyReadWhole : dialog::kReplyNotWholeRefused);
  if (taken) {
    EXPECT_EQ(std::to_string(value), reply);
  }
}

TEST(Replies, ALeastBoundsTheWholeNumbersAVariableTakes) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  expect_least_bound<std::uint16_t>("u", -1, "0", true);  // every value is -1 or more
  expect_least_bound<std::uint16_t>("u", -1, "65535", true);
  expect_least_bound<std::uint16_t>("u", 65536, "65535", true);  // the highest stands for it
  expect_least_bound<std::uint16_t>("u", 65536, "65534", false);
  expect_least_bound<std::int16_t>("d", -40000, "-32768", true);
  expect_least_bound<std::int16_t>("d", 2.5, "2", false);  // 2.5 and more: 3 and more
  expect_least_bound<std::int16_t>("d", 2.5, "3", true);
  expect_least_bound<std::int16_t>("d", -2.5, "-2", true);  // -2.5 and more: -2 and more
  expect_least_bound<std::int16_t>("d", -2.5, "-3", false);
  expect_least_bound<std::int16_t>("d", 40000, "32766", false);
  expect_least_bound<std::int16_t>("d", 40000, "32767", true);
  expect_least_bound<std::int16_t>("d", kNaN, "-32768", true);
  expect_least_bound<std::int32_t>("ld", 3e9, "2147483646", false);
  expect_least_bound<std::int32_t>("ld", 3e9, "2147483647", true);
  expect_least_bound<std::uint32_t>("lu", -1, "0", true);
  expect_least_bound<std::uint32_t>("lu", 4294967294.5, "4294967294", false);
  expect_least_bound<std::uint32_t>("lu", 4294967294.5, "4294967295", true);

  // The message names the bound as taken: 2.5 for a whole number is 3.
  const TerminalMode terminal_mode(true);
  terminal::restart_input();
  feed_stdin("2\n");
  std::int16_t sides = 0;
  EXPECT_EQ(capture_stdout([&] { dialog::vin_least("Q", &sides, "d", 6, "", nullptr, 0, 2.5); }),
            "Q [6] ?   '2' is less than 3: give a whole number from 3 to 32767\nQ [6] ? ");
  // A real's NaN least refuses nothing either.
  terminal::restart_input();
  feed_stdin("-1e300\n");
  double flats = 0;
  capture_stdout([&] { dialog::vin_least("Q", &flats, "lf", 6, "", nullptr, 0, kNaN); });
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole);
  EXPECT_EQ(flats, -1e300);
}

// A default shown, typed back at the same question, is read whole at a terminal:
// grouped ("1,000", where one group is ambiguous elsewhere), in engineering notation,
// not finite. (The value it reads as, the number the text shows, vin_test checks.)
template <class T>
void expect_read_back(const char* fmt, double value) {
  const TerminalMode terminal_mode(true);
  terminal::restart_input();
  // Empty input ends the first question at once, so the capture holds the prompt alone, with the
  // default as vin writes it.
  feed_stdin("");
  T shown{};
  const std::string asked = capture_stdout([&] { dialog::vin("Q", &shown, fmt, value, ""); });
  // Cuts off "Q [" (3 characters) in front and "] ? " (4) behind, 7 in all. "Q [1,000] ? " has 12,
  // which leaves the 5 of "1,000". This holds only for the name "Q" and an empty unit.
  const std::string text = asked.substr(3, asked.size() - 7);
  // The first question ran into the end of its input, so the console has to start again before it
  // is given the text.
  terminal::restart_input();
  feed_stdin(text + "\n");
  T typed{};
  // Equal to the first prompt means one prompt and no notice: the text was accepted the first
  // time.
  EXPECT_EQ(capture_stdout([&] { dialog::vin("Q", &typed, fmt, value, ""); }), asked);
  EXPECT_EQ(dialog::vin_reply(), dialog::kReplyReadWhole) << fmt << " '" << text << "'";
}

TEST(Replies, EveryShownDefaultIsReadWholeAtItsOwnQuestion) {
  for (const double v : {-32768.0, 32767.0, 0.0, 1000.0, -1234.0, 12345.0}) {
    expect_read_back<std::int16_t>("d", v);
  }
  for (const double v : {65535.0, 1000.0}) {
    expect_read_back<std::uint16_t>("u", v);
  }
  // 4294967295 is above the largest std::int32_t, 2147483647. The text shown for it must be
  // accepted all the same; what is stored is not checked here.
  for (const double v : {-2147483648.0, 1234567.0, 4294967295.0}) {
    expect_read_back<std::int32_t>("ld", v);
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // 1.0 / 3 has no finite decimal form, so the text shown may be a rounded one; it still has to be
  // read whole. Each value runs in a plain format and in one with a percent sign, a precision and
  // an exponent.
  for (const double v : {0.1875, 1125.0, -0.0, 12345.678, 1e20, -4.7e-7, 1.0 / 3, kInf, -kInf,
                         std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
    expect_read_back<double>("lf", v);
    expect_read_back<double>("%.3le", v);
  }
  expect_read_back<float>("g", 1e30);
}

}  // namespace
