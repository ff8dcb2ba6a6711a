#include <cstring>
#include <string_view>

#include "console/format.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/scan.h"
#include "dialog/dialog.h"
#include "dialog/kit_support.h"
#include "dialog/real_conversions.h"

namespace dialog {
namespace {

// Room for a reply line that any sane user types; a longer one is cut by the line
// reader and counts as no value, never as the number its first part spells.
constexpr std::size_t kReplySize = 256;
// A text variable takes at most this many characters, its terminator after them.
constexpr std::size_t kLongestTextReply = 39;

struct Reply {
  char text[kReplySize];
  std::size_t size = 0;
  bool usable = false;  // a whole line was read (not cut, not the end of the input)
};

void read_reply(Reply& reply) noexcept {
  const console::LineRead read = console::read_line(reply.text);
  reply.size = read.size;
  reply.usable = read.got_line && !read.cut;
}

// What the prompt line shows after the default: the unit, if any, and "] ? ".
void write_tail(std::string_view unit) noexcept {
  if (!unit.empty()) {
    console::write_text(" ");
    console::write_text(unit);
  }
  console::write_text("] ? ");
}

// A text variable: its current text is the default, and a reply that fits it
// replaces it whole, terminator included.
void ask_text(char* variable) noexcept {
  console::write_text(variable);
  console::write_text("] ? ");
  Reply reply;
  read_reply(reply);
  const std::string_view line(reply.text, reply.size);
  if (!reply.usable || line.empty() || line.size() > kLongestTextReply ||
      line.find('\0') != std::string_view::npos) {
    return;
  }
  std::memcpy(variable, reply.text, line.size() + 1);
}

// A value of type T: shows the default, reads the reply with `scan_fmt` into a local
// of the variable's type, and stores that value or else the default.
template <class T>
void ask_value(void* variable, T converted_default, const char* fmt, std::string_view unit,
               std::string_view scan_fmt) noexcept {
  vpr("", &converted_default, fmt);
  write_tail(unit);
  Reply reply;
  read_reply(reply);
  T read;
  const bool got_value =
      reply.usable && console::scan(std::string_view(reply.text, reply.size), scan_fmt,
                                    console::scan_target(&read)) == console::kScanStored;
  std::memcpy(variable, got_value ? &read : &converted_default, sizeof(T));
}

// The default of an integer variable: truncated toward zero, its low bits.
template <class T>
T integer_default(double dflt) noexcept {
  return static_cast<T>(truncate_to_int64(dflt));
}

// The kind of value a variable of `code` (0 to 9) holds, as the formatter names it.
console::ArgKind value_kind(std::int8_t code) noexcept {
  switch (code) {
    case kCharacter:
      return console::ArgKind::character;
    case kText:
      return console::ArgKind::text;
    case kShort:
    case kInt:
      return console::ArgKind::int16;
    case kUnsignedShort:
    case kUnsigned:
      return console::ArgKind::uint16;
    case kLong:
      return console::ArgKind::int32;
    case kUnsignedLong:
      return console::ArgKind::uint32;
    default:
      return console::ArgKind::real;
  }
}

// A format with "%" says by its conversion what it converts, while its literal words
// may make `cf` name another type ("%d sides" is a text): the reply is then read only
// when the conversion takes the type the variable is given, never into a variable of
// another width.
bool conversion_fits(std::string_view format, std::int8_t code) noexcept {
  return format.find('%') == std::string_view::npos ||
         console::first_conversion_takes(format, value_kind(code));
}

}  // namespace

void vin(const char* prompt, void* value, const char* fmt, double dflt, const char* unit) {
  console::write_text(text_or_empty(prompt));
  console::write_text(" [");
  const std::int8_t code = cf(fmt);
  const std::string_view format = text_or_empty(fmt);
  if (!names_a_type(code) || value == nullptr || !conversion_fits(format, code)) {
    console::write_line("VIN ERROR");
    return;
  }

  const std::string_view units = text_or_empty(unit);
  switch (code) {
    case kCharacter:
      return ask_value(value, integer_default<char>(dflt), fmt, units, "%c");
    case kText:
      return ask_text(static_cast<char*>(value));
    case kShort:
      return ask_value(value, integer_default<std::int16_t>(dflt), fmt, units, "%hd");
    case kUnsignedShort:
      return ask_value(value, integer_default<std::uint16_t>(dflt), fmt, units, "%hu");
    case kInt:
      return ask_value(value, integer_default<std::int16_t>(dflt), fmt, units, "%d");
    case kUnsigned:
      return ask_value(value, integer_default<std::uint16_t>(dflt), fmt, units, "%u");
    case kLong:
      return ask_value(value, integer_default<std::int32_t>(dflt), fmt, units, "%ld");
    case kUnsignedLong:
      return ask_value(value, integer_default<std::uint32_t>(dflt), fmt, units, "%lu");
    default: {
      // The reply is read with the format's own real letter, "%" and it for a
      // float, "%l" and it for a double, with no width or precision.
      const char letter = format[real_letter_at(format)];
      if (code == kFloat) {
        const char scan_fmt[] = {'%', letter};
        return ask_value(value, nearest_float(dflt), fmt, units, std::string_view(scan_fmt, 2));
      }
      const char scan_fmt[] = {'%', 'l', letter};
      return ask_value(value, dflt, fmt, units, std::string_view(scan_fmt, 3));
    }
  }
}

}  // namespace dialog
