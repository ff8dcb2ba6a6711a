// SPDX-License-Identifier: MIT
// vin and vin_names: one question on the console, its reply read into the caller's
// variable, and what the caller and the person are told of a reply not read whole.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_state.h"
#include "dialog/kit_support.h"
#include "dialog/real_conversions.h"
#include "numtext/format.h"
#include "numtext/narrowing.h"
#include "numtext/scan.h"
#include "numtext/text_collector.h"
#include "terminal/line_input.h"
#include "terminal/output.h"

namespace dialog {
namespace {

// Room for a reply line: every default a display shows, typed back, and more than
// any sane user types. A longer one is cut by the line reader and counts as no
// value, never as the number its first part spells.
constexpr std::size_t kReplySize = detail::kLongestReply + 1;
// A text variable holds at least this many bytes, as dialog.h asks of the caller, so
// takes at most one fewer characters, its terminator after them.
constexpr std::size_t kTextVariableSize = 40;
constexpr std::size_t kLongestTextReply = kTextVariableSize - 1;
static_assert(kTextVariableSize == 40 && kLongestTextReply == 39, "the sizes dialog.h states");
// A lost input's message names the line reader's bound, as dialog.h and the README do.
static_assert(terminal::kLongestLine == std::size_t{1} << 20, "the message says 1 MiB");

// Room for a whole prompt line: the longest default a display shows, with a prompt
// and a unit of several hundred characters between them.
constexpr std::size_t kPromptLineSize = 1024;

struct Reply {
  char text[kReplySize];
  std::size_t size = 0;
  bool got_line = false;  // a line was read (not the end of the input, nor a lost input)
  bool cut = false;       // longer than the reply buffer: only its start is held
  bool lost = false;      // the input was lost

  std::string_view line() const noexcept { return {text, size}; }
};

// What one question is asked with, and what stands in its brackets.
struct Question {
  std::string_view prompt;
  const KitFormat& format;
  std::string_view unit;  // written after the default; a text variable shows none
};

// Decimal text of an integer, for the line numbers and ranges a message names.
struct IntegerText {
  char text[24];
  std::size_t size = 0;
  std::string_view view() const noexcept { return {text, size}; }
};

IntegerText integer_text(std::int64_t value) noexcept {
  IntegerText out;
  out.size =
      static_cast<std::size_t>(std::to_chars(out.text, std::end(out.text), value).ptr - out.text);
  return out;
}

// What became of the last call's reply, for vin_reply(): the kit's.
std::int8_t& last_reply() noexcept {
  return detail::kit_state().last_reply;
}

// Writes the prompt line `prompt` " [" `shown` `shown_end`, the unit, "] ? " and reads
// the reply. The line is composed whole, so that it reaches the console in one piece
// and a terminal's line editor has all of it as its prompt; a line too long for that
// is written from its pieces as it stands, and only its closing "] ? " is the prompt
// the reply is read with.
void ask(const Question& question, std::string_view shown, std::string_view shown_end,
         Reply& reply) noexcept {
  const std::string_view unit_gap = question.unit.empty() ? "" : " ";
  const bool lost_before = terminal::input_lost();
  char line[kPromptLineSize];
  const numtext::FormatResult composed = numtext::join_texts(
      line, {question.prompt, " [", shown, shown_end, unit_gap, question.unit, "] ? "});
  terminal::LineRead read;
  if (composed) {
    read = terminal::ask_line(std::string_view(line, composed.size), reply.text);
  } else {
    terminal::write_texts({question.prompt, " [", shown, shown_end, unit_gap, question.unit});
    read = terminal::ask_line("] ? ", reply.text);
  }
  if (read.lost && !lost_before) {
    // Said once, where it happened: every question from here takes its default.
    const IntegerText line_number =
        integer_text(static_cast<std::int64_t>(terminal::lines_read() + 1));
    terminal::write_error_texts(std::array<std::string_view, 3>{
        "line ", line_number.view(),
        ": the input was lost (a read error, or a line longer than 1 MiB); the questions "
        "from here take their defaults\n"});
  }
  reply.size = read.size;
  reply.got_line = read.got_line;
  reply.cut = read.cut;
  reply.lost = read.lost;
}

// ---- Replies not read whole

// A message line is collected in a buffer of its own and written at once. Its pieces
// include the caller's texts (the unit, the names a question takes), which have no
// length limit, so a message that outgrows its buffer is written as it fills, its
// parts in order: it is never cut. Its room holds the pieces of bounded length: two
// quoted texts (the prompt and the reply), the values shown, and its words.
constexpr std::size_t kMessageSize =
    2 * sizeof(terminal::QuotedText) + 4 * detail::kOutTextSize + 1024;

class Message {
 public:
  explicit Message(numtext::TextOutlet outlet) noexcept : collected_(text_, outlet) {}
  void add(std::string_view piece) noexcept { collected_.put(piece); }
  void write() noexcept { collected_.send(); }

 private:
  char text_[kMessageSize];
  numtext::SentText collected_;
};

void write_error_text(std::string_view text) noexcept {
  terminal::write_error_texts(std::span(&text, 1));
}

// A shown value as a message names it: up to its first control character, as a
// format's own text after the value may end its line ("lf\n").
std::string_view one_line(std::string_view shown) noexcept {
  std::size_t end = 0;
  while (end < shown.size() && static_cast<unsigned char>(shown[end]) >= 0x20 &&
         shown[end] != 0x7f) {
    ++end;
  }
  return shown.substr(0, end);
}

struct Names {
  const vin_name* names = nullptr;
  std::size_t count = 0;
  // At a terminal, a value less than this is asked again; none for vin and vin_names.
  std::optional<double> least;

  const vin_name* find(std::string_view reply) const noexcept {
    if (names == nullptr) return nullptr;
    return numtext::find_name(std::span(names, count), reply);
  }
};

// How a question reads a reply, for the words that tell why one is not read whole.
struct Asked {
  const Question& question;
  std::string_view shown;  // the default as the prompt shows it; empty when refused
  bool integer = false;    // an integer variable
  bool length = false;     // a real variable whose unit is a length
  bool metric = false;     // a length in a metric unit, to which a bare fraction is none
  std::int64_t least = 0;  // an integer variable's range
  std::int64_t most = 0;
  const Names* names = nullptr;  // the names the question takes; none for a text
  // The question's unit and shown default as every reply to it is read: the unit
  // looked up once, however often the question is asked again.
  numtext::ClassifiedContext replies{};
};

// What a fraction with no unit to a metric question could be: that fraction of an inch,
// converted into the question's unit ("3/16 in (4.7625 mm)"), or the fraction read in
// the question's unit ("0.1875 mm"), each as the question shows a value.
struct FractionReadings {
  std::string_view in_inches;  // the inches converted, as shown; empty when none
  std::string_view as_given;
};

// "3/16 in (4.7625 mm) or 0.1875 mm"
void add_readings(Message& message, const numtext::Reading& reading, const Asked& asked,
                  const FractionReadings& fraction) noexcept {
  message.add(reading.part);
  message.add(" in");
  if (!fraction.in_inches.empty()) {
    for (const std::string_view piece :
         {std::string_view(" ("), fraction.in_inches, std::string_view(" "), asked.question.unit}) {
      message.add(piece);
    }
    message.add(")");
  }
  for (const std::string_view piece :
       {std::string_view(" or "), fraction.as_given, std::string_view(" "), asked.question.unit}) {
    message.add(piece);
  }
}

// Why a reply is not read whole, after the reply itself: " could be " and its two
// readings for a fraction with no unit to a metric question, else as the reply rule
// words it (" could be 1125 or 1.125", " is not a number").
void add_reason(Message& message, const numtext::Reading& reading, const Asked& asked,
                const FractionReadings& fraction) noexcept {
  if (reading.unread == numtext::Unread::inch_fraction) {
    message.add(" could be ");
    add_readings(message, reading, asked, fraction);
    return;
  }
  const numtext::UnreadReason reason = numtext::unread_reason(reading);
  for (const std::string_view piece : reason.view())
    message.add(piece);
}

// ", or a name: triangle, square, hex": the names the question takes, the first few of
// them where it takes many.
void add_names(Message& message, const Asked& asked) noexcept {
  constexpr std::size_t kNamesTold = 8;
  if (asked.names == nullptr || asked.names->names == nullptr || asked.names->count == 0) return;
  message.add(", or a name: ");
  for (std::size_t i = 0; i < asked.names->count && i < kNamesTold; ++i) {
    if (i > 0) message.add(", ");
    message.add(text_or_empty(asked.names->names[i].name));
  }
  if (asked.names->count > kNamesTold) message.add(" ...");
}

// "such as 0.1875, 3/16 or 4.76 mm": numbers the question reads whole.
void add_examples(Message& message, const Asked& asked) noexcept {
  message.add(asked.integer ? "type a whole number" : "type a number");
  if (asked.integer) {
    if (!one_line(asked.shown).empty()) {
      message.add(" such as ");
      message.add(one_line(asked.shown));
    }
    add_names(message, asked);
    return;
  }
  message.add(" such as ");
  if (!one_line(asked.shown).empty()) {
    message.add(one_line(asked.shown));
    message.add(asked.length ? ", " : " or ");
  }
  message.add(asked.metric ? "4.76 or 3/16 in" : asked.length ? "3/16 or 4.76 mm" : "3/16");
  add_names(message, asked);
}

// The range an integer question takes, as a message names it.
struct RangeText {
  IntegerText least;
  IntegerText most;
};

// What would be read whole, after the reason a reply is not: "give one number".
// `range` outlives the line, which holds its texts.
void add_advice(Message& line, numtext::Unread unread, const Asked& asked,
                const RangeText& range) noexcept {
  using numtext::Unread;
  switch (unread) {
    case Unread::not_a_number:
      add_examples(line, asked);
      break;
    case Unread::left_over:
    case Unread::word:
      line.add(asked.length ? "type the number alone, or with its unit" : "type the number alone");
      add_names(line, asked);
      break;
    case Unread::ambiguous_comma:
      line.add("write it with a point, or without the comma");
      break;
    case Unread::inch_fraction:
      line.add("give its unit, or the length as a decimal");
      break;
    case Unread::improper_fraction:
      line.add("write its fraction below 1, as in 1 3/32, or the whole as one fraction");
      break;
    case Unread::signed_fraction:
      line.add("write 1-1/2 or 1 1/2 for one and a half, a sign only before the whole number");
      break;
    case Unread::several_answers:
      line.add("give one answer per line");
      break;
    case Unread::second_number:
      line.add("give one number");
      if (asked.length) line.add(", in one unit");
      break;
    case Unread::other_unit:
      line.add("give it in ");
      line.add(asked.question.unit);
      break;
    case Unread::out_of_range:
      if (asked.integer) {
        for (const std::string_view piece :
             {std::string_view("give a whole number from "), range.least.view(),
              std::string_view(" to "), range.most.view()}) {
          line.add(piece);
        }
      } else {
        line.add("give a smaller number");
      }
      break;
    case Unread::zero_divisor:
      line.add(asked.metric ? "give a fraction such as 3/16 in" : "give a fraction such as 3/16");
      break;
    case Unread::too_long:
      line.add("type a shorter one");
      break;
    default:
      break;
  }
}

// The line that tells, at a terminal, why a reply is not used and what would be; the
// question is then asked again. A fraction to an integer question and a word that is
// no unit to a length question are told why and what to do in one.
void tell_at_terminal(std::string_view reply, const numtext::Reading& reading, const Asked& asked,
                      const FractionReadings& fraction) noexcept {
  using numtext::Unread;
  const terminal::QuotedText quoted_reply = terminal::quoted(reply);
  const terminal::QuotedText quoted_part = terminal::quoted(reading.part);
  const RangeText range{.least = integer_text(asked.least), .most = integer_text(asked.most)};
  Message line(terminal::write_text);
  line.add("  ");
  line.add(quoted_reply);
  if (reading.unread == Unread::not_an_integer) {
    line.add(": give a whole number");
  } else if (reading.unread == Unread::unknown_unit) {
    line.add(": ");
    line.add(quoted_part);
    line.add(" is not a unit of length: write in, ft, thou, mm, cm, m or \xc2\xb5m");
  } else {
    add_reason(line, reading, asked, fraction);
    line.add(": ");
    add_advice(line, reading.unread, asked, range);
  }
  line.add("\n");
  line.write();
}

// The line that tells, at a terminal, that a reply read whole gives less than the
// question takes: "  '-6' is less than 3: give a whole number from 3 to 32767".
void tell_below_least(std::string_view reply, const Asked& asked, std::string_view least) noexcept {
  const terminal::QuotedText quoted_reply = terminal::quoted(reply);
  const IntegerText most = integer_text(asked.most);
  Message line(terminal::write_text);
  for (const std::string_view piece :
       {std::string_view("  "), quoted_reply.view(), std::string_view(" is less than "), least}) {
    line.add(piece);
  }
  if (asked.integer) {
    for (const std::string_view piece : {std::string_view(": give a whole number from "), least,
                                         std::string_view(" to "), most.view()}) {
      line.add(piece);
    }
  } else {
    line.add(": give ");
    line.add(least);
    line.add(" or more");
  }
  line.add("\n");
  line.write();
}

// A real least as a message shows it: the fewest digits that read back as the value
// itself, never rounded (a least of 0.25 under "%.1lf" is 0.25, not 0.2), whatever
// the question's format shows of it. Written out in full from 1e-5 to 1e16, where
// that is at most some two dozen characters; beyond, with an exponent ("1e-300").
struct LeastText {
  char text[40];
};

template <class T>
std::string_view real_least_text(T least, LeastText& out) noexcept {
  if (least == 0) return "0";  // a least of -0 reads as 0
  const T magnitude = least < 0 ? -least : least;
  const bool in_full = magnitude >= T(1e-5) && magnitude < T(1e16);
  const std::to_chars_result written =
      in_full
          ? std::to_chars(std::begin(out.text), std::end(out.text), least, std::chars_format::fixed)
          : std::to_chars(std::begin(out.text), std::end(out.text), least);
  if (written.ec != std::errc{}) return detail::kRefusal;
  return {out.text, static_cast<std::size_t>(written.ptr - out.text)};
}

// The line that tells, on standard error, that a reply from a pipe or a file was not
// read whole: its line number, the reply, the question, why, and the value used.
void tell_in_log(std::string_view reply, const numtext::Reading& reading, const Asked& asked,
                 std::string_view used, const FractionReadings& fraction = {}) noexcept {
  const IntegerText line_number = integer_text(static_cast<std::int64_t>(terminal::lines_read()));
  const terminal::QuotedText quoted_prompt = terminal::quoted(asked.question.prompt);
  const terminal::QuotedText quoted_reply = terminal::quoted(reply);
  Message line(write_error_text);
  for (const std::string_view piece :
       {std::string_view("line "), line_number.view(), std::string_view(", "), quoted_prompt.view(),
        std::string_view(": "), quoted_reply.view()}) {
    line.add(piece);
  }
  add_reason(line, reading, asked, fraction);
  line.add("; used ");
  line.add(used);
  if (!asked.question.unit.empty()) {
    line.add(" ");
    line.add(asked.question.unit);
  }
  line.add("\n");
  line.write();
}

// A text variable: its current text is the default, and a reply that fits it
// replaces it whole, terminator included. A longer one is not read whole.
void ask_text(const Question& question, char* variable) noexcept {
  const Asked asked{question, {}, false, false, false, 0, 0, nullptr};
  for (bool refused = false;;) {
    Reply reply;
    ask(question, variable, "", reply);
    const std::string_view line = reply.line();
    if (!reply.got_line || line.empty()) {
      last_reply() = reply.lost ? kReplyInputLost : refused ? kReplyNotWholeRefused : kReplyDefault;
      return;
    }
    if (!reply.cut && line.size() <= kLongestTextReply &&
        line.find('\0') == std::string_view::npos) {
      std::memcpy(variable, reply.text, line.size() + 1);
      last_reply() = kReplyReadWhole;
      return;
    }
    const numtext::Reading reading =
        numtext::given_reading(numtext::kScanNoMatch, numtext::Unread::too_long, line);
    if (!terminal::input_is_terminal()) {
      const terminal::QuotedText kept = terminal::quoted(variable);
      tell_in_log(line, reading, asked, kept);
      last_reply() = kReplyNotWholeUsed;
      return;
    }
    const terminal::QuotedText quoted_reply = terminal::quoted(line);
    const IntegerText longest = integer_text(kLongestTextReply);
    terminal::write_texts({"  ", quoted_reply.view(), " is too long: type at most ", longest.view(),
                           " characters\n"});
    refused = true;
  }
}

// A value as the question shows it, on one line, in a buffer of its own.
struct ShownValue {
  char text[detail::kOutTextSize];
};

template <class T>
std::string_view show(const Question& question, const T& value, ShownValue& out) noexcept {
  const detail::RenderedValue shown = detail::render_value(out.text, question.format, &value);
  return shown.shown ? one_line(std::string_view(out.text, shown.size)) : detail::kRefusal;
}

// A shown number without the commas between its digit groups, for the value a
// message says was used: "1125", where "1,125" could be read as 1.125 again.
std::string_view ungrouped(std::string_view shown, ShownValue& out) noexcept {
  std::size_t size = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const bool group_comma = shown[i] == ',' && i > 0 && numtext::is_digit(shown[i - 1]) &&
                             i + 1 < shown.size() && numtext::is_digit(shown[i + 1]);
    if (!group_comma) out.text[size++] = shown[i];
  }
  return {out.text, size};
}

// The two readings of a fraction with no unit to a metric question: the fraction with
// " in" after it, as the question reads that, and `as_given`, what the reply read as.
template <class T>
FractionReadings fraction_readings(const Asked& asked, const numtext::Reading& reading,
                                   const T& as_given, ShownValue& in_inches_text,
                                   ShownValue& as_given_text) noexcept {
  const Question& question = asked.question;
  FractionReadings readings{.in_inches = {}, .as_given = show(question, as_given, as_given_text)};
  constexpr std::string_view kInches = " in";
  char with_inches[kReplySize + kInches.size()];
  const numtext::FormatResult joined = numtext::join_texts(with_inches, {reading.part, kInches});
  T in_inches;
  if (joined && numtext::read_reply(std::string_view(with_inches, joined.size),
                                    numtext::scan_target(&in_inches),
                                    {.asked = asked.replies.asked, .shown = {}})
                    .whole()) {
    readings.in_inches = show(question, in_inches, in_inches_text);
  }
  return readings;
}

// A default, or a name's value, as a variable of type T holds it: an integer's
// truncated toward zero, its low bits; a float's the nearest float.
template <class T>
T converted(double value) noexcept {
  if constexpr (std::is_same_v<T, float>) {
    return numtext::narrowed<float>(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return value;
  } else {
    return static_cast<T>(truncate_to_int64(value));
  }
}

// A least as the bound it is for a variable of type T, rather than a value stored in
// it: an integer variable's is the least whole number not below it, brought within
// the type's range (a least of 2.5 takes 3 and more, one of -40000 every 16-bit
// value), never its low bits; a float's the nearest float. A NaN least, which no
// value is less than, bounds nothing.
template <class T>
std::optional<T> least_bound(double least) noexcept {
  if (std::isnan(least)) return std::nullopt;
  if constexpr (std::is_integral_v<T>) {
    constexpr auto kLowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr auto kHighest = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(std::ceil(least), kLowest, kHighest));
  } else {
    return converted<T>(least);
  }
}

// How a question of a variable of type T reads its reply, `shown` its default as the
// prompt shows it and `least` the least value a reply gives at a terminal, if any.
template <class T>
Asked asked_of(const Question& question, std::string_view shown, const Names& names,
               const std::optional<T>& least) noexcept {
  Asked asked{.question = question,
              .shown = shown,
              .integer = std::is_integral_v<T> && !std::is_same_v<T, char>,
              .length = false,
              .metric = false,
              .least = 0,
              .most = 0,
              .names = &names,
              .replies = numtext::classified_context({.unit = question.unit, .shown = shown})};
  if constexpr (std::is_floating_point_v<T>) {
    asked.length = asked.replies.asked.measure != 0;
    asked.metric = asked.replies.asked.metric;
  } else {
    asked.least = std::numeric_limits<T>::min();
    asked.most = static_cast<std::int64_t>(std::numeric_limits<T>::max());
    if (least) asked.least = *least;
  }
  return asked;
}

// Tells why a reply is not read whole, with its two readings where it is a fraction with
// no unit to a metric question. At a terminal, where the question is then asked again,
// it returns nothing; from a pipe or a file it returns the value used, what the start of
// the reply reads as (`read`), or else the default.
template <class T>
std::optional<T> tell_not_read_whole(std::string_view reply, const numtext::Reading& reading,
                                     const Asked& asked, const T& read,
                                     const T& converted_default) noexcept {
  ShownValue in_inches;
  ShownValue as_given;
  FractionReadings fraction;
  if constexpr (std::is_floating_point_v<T>) {
    if (reading.unread == numtext::Unread::inch_fraction) {
      fraction = fraction_readings(asked, reading, read, in_inches, as_given);
    }
  }
  if (terminal::input_is_terminal()) {
    tell_at_terminal(reply, reading, asked, fraction);
    return std::nullopt;
  }
  const T& used = reading.result == numtext::kScanStored ? read : converted_default;
  ShownValue used_text;
  ShownValue used_plain;
  tell_in_log(reply, reading, asked, ungrouped(show(asked.question, used, used_text), used_plain),
              fraction);
  return used;
}

// A value of type T: shows the default as a display does, reads the reply by the
// variable's type (a real with the question's unit) into a local of that type, and
// stores that value when the reply is read whole. Otherwise, at a terminal, it tells
// why and asks again; from a pipe or a file it stores what the start of the reply
// reads as, or else the default, and says so on standard error.
template <class T>
void ask_value(const Question& question, void* variable, T converted_default,
               const Names& names) noexcept {
  char shown[detail::kOutTextSize];
  const detail::RenderedValue rendered =
      detail::render_value(shown, question.format, &converted_default);
  // The least value a reply gives at a terminal, as a bound in the variable's type.
  std::optional<T> least;
  if (names.least) least = least_bound<T>(*names.least);
  const Asked asked = asked_of<T>(
      question, rendered.shown ? std::string_view(shown, rendered.size) : "", names, least);
  const auto store = [&](const T& value, std::int8_t outcome) {
    std::memcpy(variable, &value, sizeof(T));
    last_reply() = outcome;
  };

  for (bool refused = false;;) {
    Reply reply;
    if (rendered.shown) {
      ask(question, asked.shown, rendered.newline ? "\n" : "", reply);
    } else {
      ask(question, detail::kRefusal, "", reply);  // in place of the default, on the one line
    }
    if (!reply.got_line) {
      return store(converted_default, reply.lost ? kReplyInputLost
                                      : refused  ? kReplyNotWholeRefused
                                                 : kReplyDefault);
    }
    const std::string_view line = reply.line();
    const vin_name* name = reply.cut ? nullptr : names.find(line);
    if (name != nullptr) return store(converted<T>(name->value), kReplyReadWhole);
    T read;
    const numtext::Reading reading =
        reply.cut ? numtext::given_reading(numtext::kScanNoMatch, numtext::Unread::too_long, line)
                  : numtext::read_reply(line, numtext::scan_target(&read), asked.replies);
    if (reading.result == numtext::kScanEndOfText) return store(converted_default, kReplyDefault);
    if (reading.whole() && (!least || !(read < *least) || !terminal::input_is_terminal())) {
      return store(read, kReplyReadWhole);
    }
    if (reading.whole()) {
      // The least as itself, not through the question's format: "%4d" would pad it.
      if constexpr (std::is_floating_point_v<T>) {
        LeastText least_text;
        tell_below_least(line, asked, real_least_text(*least, least_text));
      } else {
        const IntegerText least_text = integer_text(asked.least);
        tell_below_least(line, asked, least_text.view());
      }
    } else if (const std::optional<T> used =
                   tell_not_read_whole(line, reading, asked, read, converted_default)) {
      return store(*used, kReplyNotWholeUsed);
    }
    refused = true;
  }
}

// vin and vin_names: asks the question of a variable whose type `fmt` names.
void ask_variable(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
                  const Names& names) noexcept {
  last_reply() = kReplyNotAsked;
  // A format says by its conversion what it converts, while its literal words may
  // make cf name another type ("%d sides" and "d sides" are texts, "d deg" a float):
  // the reply is read only when the conversion takes the type the variable is given,
  // never into a variable of another width.
  const KitFormat format = read_format(text_or_empty(fmt));
  const std::int8_t code = format.code;
  if (!names_a_type(code) || value == nullptr || !converts_its_type(format)) {
    // As one text: the prompt, what ends its line, and vin's own line. A format that
    // names no type ends it with cf's report; one whose conversion does not take the
    // type it names ends it bare, so that "VIN ERROR" stands on a line of its own as
    // after cf's report. A null variable is reported on the prompt line itself.
    std::string_view line_end = "";
    if (!names_a_type(code)) {
      line_end = kCfErrorLine;
    } else if (value != nullptr) {
      line_end = "\n";
    }
    return terminal::write_texts({text_or_empty(prompt), " [", line_end, "VIN ERROR\n"});
  }

  const Question question{text_or_empty(prompt), format, text_or_empty(unit)};
  with_variable_type(code, [&]<class T>(std::type_identity<T>) {
    if constexpr (std::is_same_v<T, char*>) {
      ask_text({question.prompt, format, ""}, static_cast<char*>(value));
    } else {
      ask_value(question, value, converted<T>(dflt), names);
    }
  });
}

}  // namespace

void ask_question(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
                  const vin_name* names, std::size_t count, const double* least) {
  ask_variable(prompt, value, fmt, dflt, unit,
               {names, count, least != nullptr ? std::optional(*least) : std::nullopt});
}

}  // namespace dialog
