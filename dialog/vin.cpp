#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"
#include "dialog/real_conversions.h"
#include "numtext/format.h"
#include "numtext/scan.h"
#include "terminal/line_input.h"
#include "terminal/output.h"

namespace dialog {
namespace {

// Room for a reply line that any sane user types; a longer one is cut by the line
// reader and counts as no value, never as the number its first part spells.
constexpr std::size_t kReplySize = 256;
// A text variable takes at most this many characters, its terminator after them.
constexpr std::size_t kLongestTextReply = 39;

// Room for a whole prompt line: the longest default a display shows, with a prompt
// and a unit of several hundred characters between them.
constexpr std::size_t kPromptLineSize = 1024;

struct Reply {
  char text[kReplySize];
  std::size_t size = 0;
  bool usable = false;  // a whole line was read (not cut, not the end of the input)
};

// What one question is asked with, and what stands in its brackets.
struct Question {
  std::string_view prompt;
  const char* fmt;
  std::int8_t code;
  std::string_view unit;  // written after the default; a text variable shows none
};

// Writes the prompt line `prompt` " [" `shown` `shown_end`, the unit, "] ? " and reads
// the reply. The line is composed whole, so that it reaches the console in one piece
// and a terminal's line editor has all of it as its prompt; a line too long for that
// is written from its pieces as it stands, and only its closing "] ? " is the prompt
// the reply is read with.
void ask(const Question& question, std::string_view shown, std::string_view shown_end,
         Reply& reply) noexcept {
  const std::string_view unit_gap = question.unit.empty() ? "" : " ";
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
  reply.size = read.size;
  reply.usable = read.got_line && !read.cut;
}

// A text variable: its current text is the default, and a reply that fits it
// replaces it whole, terminator included.
void ask_text(const Question& question, char* variable) noexcept {
  Reply reply;
  ask(question, variable, "", reply);
  const std::string_view line(reply.text, reply.size);
  if (!reply.usable || line.empty() || line.size() > kLongestTextReply ||
      line.find('\0') != std::string_view::npos) {
    return;
  }
  std::memcpy(variable, reply.text, line.size() + 1);
}

// A value of type T: shows the default as a display does, reads the reply with
// `scan_fmt` (and, for a real, the question's unit) into a local of the variable's
// type, and stores that value or else the default.
template <class T>
void ask_value(const Question& question, void* variable, T converted_default,
               std::string_view scan_fmt) noexcept {
  char shown[detail::kOutTextSize];
  const detail::RenderedValue rendered =
      detail::render_value(shown, question.code, &converted_default, question.fmt);
  Reply reply;
  if (rendered.shown) {
    ask(question, std::string_view(shown, rendered.size), rendered.newline ? "\n" : "", reply);
  } else {
    ask(question, detail::kRefusal, "", reply);  // in place of the default, on the one line
  }
  T read;
  const bool got_value = reply.usable && numtext::scan(std::string_view(reply.text, reply.size),
                                                       scan_fmt, numtext::scan_target(&read),
                                                       question.unit) == numtext::kScanStored;
  std::memcpy(variable, got_value ? &read : &converted_default, sizeof(T));
}

// How a reply to an integer or character variable is read.
template <class T>
constexpr std::string_view kIntegerScanFormat = "";
template <>
constexpr std::string_view kIntegerScanFormat<char> = "%c";
template <>
constexpr std::string_view kIntegerScanFormat<std::int16_t> = "%hd";
template <>
constexpr std::string_view kIntegerScanFormat<std::uint16_t> = "%hu";
template <>
constexpr std::string_view kIntegerScanFormat<std::int32_t> = "%ld";
template <>
constexpr std::string_view kIntegerScanFormat<std::uint32_t> = "%lu";

// The default of an integer variable: truncated toward zero, its low bits.
template <class T>
T integer_default(double dflt) noexcept {
  return static_cast<T>(truncate_to_int64(dflt));
}

// The kind of argument the formatter is given for a variable of `code`.
numtext::ArgKind value_kind(std::int8_t code) noexcept {
  return with_variable_type(code, []<class T>(std::type_identity<T>) {
    if constexpr (std::is_same_v<T, char*>) {
      return numtext::make_arg(static_cast<const char*>("")).kind;
    } else {
      return numtext::make_arg(T{}).kind;
    }
  });
}

// A format says by its conversion what it converts, while its literal words may make
// `cf` name another type ("%d sides" and "d sides" are texts, "d deg" a float): the
// reply is then read only when the conversion takes the type the variable is given,
// never into a variable of another width. A format with "%" converts by its first
// conversion; a bare one by its leading letters, read as after a "%" ("d" a 16-bit
// integer, "lf" a double). A bare format whose leading letters reach no conversion
// letter ("l", "lbs") names its type by cf's reading alone.
bool conversion_fits(std::string_view format, std::int8_t code) noexcept {
  if (format.find('%') != std::string_view::npos) {
    return numtext::first_conversion_takes(format, value_kind(code));
  }
  std::size_t end = 0;
  if (const std::optional<numtext::Conversion> leading = numtext::read_conversion(format, end)) {
    return numtext::takes(*leading, value_kind(code));
  }
  return !numtext::spells_conversion(format);
}

}  // namespace

void vin(const char* prompt, void* value, const char* fmt, double dflt, const char* unit) {
  const std::string_view format = text_or_empty(fmt);
  const std::int8_t code = type_code(format);
  if (!names_a_type(code) || value == nullptr || !conversion_fits(format, code)) {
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

  const Question question{text_or_empty(prompt), fmt, code, text_or_empty(unit)};
  with_variable_type(code, [&]<class T>(std::type_identity<T>) {
    if constexpr (std::is_same_v<T, char*>) {
      ask_text({question.prompt, fmt, code, ""}, static_cast<char*>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      // The reply is read with the format's own real letter, "%" and it for a
      // float, "%l" and it for a double, with no width or precision.
      const char letter = format[real_letter_at(format)];
      if constexpr (std::is_same_v<T, float>) {
        const char scan_fmt[] = {'%', letter};
        ask_value(question, value, nearest_float(dflt), std::string_view(scan_fmt, 2));
      } else {
        const char scan_fmt[] = {'%', 'l', letter};
        ask_value(question, value, dflt, std::string_view(scan_fmt, 3));
      }
    } else {
      ask_value(question, value, integer_default<T>(dflt), kIntegerScanFormat<T>);
    }
  });
}

}  // namespace dialog
