#include <cstring>
#include <string_view>

#include "console/line_input.h"
#include "console/output.h"
#include "console/scan.h"
#include "dialog/dialog.h"
#include "dialog/display_stages.h"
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

// A text variable: its current text is the default, and a reply that fits it
// replaces it whole, terminator included.
void ask_text(std::string_view prompt, char* variable) noexcept {
  console::write_text({prompt, " [", variable, "] ? "});
  Reply reply;
  read_reply(reply);
  const std::string_view line(reply.text, reply.size);
  if (!reply.usable || line.empty() || line.size() > kLongestTextReply ||
      line.find('\0') != std::string_view::npos) {
    return;
  }
  std::memcpy(variable, reply.text, line.size() + 1);
}

// A value of type T: shows the default in the prompt line, reads the reply with
// `scan_fmt` into a local of the variable's type, and stores that value or else the
// default. The prompt line is written as one text.
template <class T>
void ask_value(std::string_view prompt, std::int8_t code, void* variable, T converted_default,
               std::string_view fmt, std::string_view unit, std::string_view scan_fmt) noexcept {
  char display[detail::kDisplaySize];
  const console::FormatResult shown =
      detail::render_display(display, code, &converted_default, fmt);
  // A default that cannot be shown is reported in its place, as vpr reports it.
  const std::string_view default_text = shown ? std::string_view(display, shown.size) : kVprError;
  console::write_text(
      {prompt, " [", default_text, shown ? "" : "\n", unit.empty() ? "" : " ", unit, "] ? "});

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

}  // namespace

void vin(const char* prompt, void* value, const char* fmt, double dflt, const char* unit) {
  const std::string_view asked = text_or_empty(prompt);
  const std::string_view format = text_or_empty(fmt);
  const std::int8_t code = classify(format);
  if (!names_a_type(code)) {
    return console::write_text({asked, " [", kCfError, "\n", kVinError, "\n"});
  }
  if (value == nullptr) return console::write_text({asked, " [", kVinError, "\n"});

  const std::string_view units = text_or_empty(unit);
  const auto ask = [&](auto converted_default, std::string_view scan_fmt) {
    ask_value(asked, code, value, converted_default, format, units, scan_fmt);
  };
  switch (code) {
    case kCharacter:
      return ask(integer_default<char>(dflt), "%c");
    case kText:
      return ask_text(asked, static_cast<char*>(value));
    case kShort:
      return ask(integer_default<std::int16_t>(dflt), "%hd");
    case kUnsignedShort:
      return ask(integer_default<std::uint16_t>(dflt), "%hu");
    case kInt:
      return ask(integer_default<std::int16_t>(dflt), "%d");
    case kUnsigned:
      return ask(integer_default<std::uint16_t>(dflt), "%u");
    case kLong:
      return ask(integer_default<std::int32_t>(dflt), "%ld");
    case kUnsignedLong:
      return ask(integer_default<std::uint32_t>(dflt), "%lu");
    default: {
      // The reply is read with the format's own real letter, "%" and it for a
      // float, "%l" and it for a double, with no width or precision.
      const char letter = format[real_letter_at(format)];
      if (code == kFloat) {
        const char scan_fmt[] = {'%', letter};
        return ask(nearest_float(dflt), std::string_view(scan_fmt, 2));
      }
      const char scan_fmt[] = {'%', 'l', letter};
      return ask(dflt, std::string_view(scan_fmt, 3));
    }
  }
}

}  // namespace dialog
