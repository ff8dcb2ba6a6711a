// SPDX-License-Identifier: MIT
// The formatter's driver: a format text's literal text and conversions in order,
// each conversion's value in its field, and the one place where a conversion alone
// tries the direct way (format_parts.h).
#include "numtext/format.h"

#include <algorithm>

#include "numtext/format_parts.h"

namespace numtext {
namespace detail {

[[gnu::noinline]] char* open_padded_number(Sink& sink, const Conversion& conv, char sign,
                                           bool zero_pad, std::size_t length,
                                           std::size_t integer_digits, DigitRange* range) noexcept {
  const std::size_t pad = padding(conv, length);
  const std::size_t start = sink.size();
  char* const field = sink.reserve(pad + length);
  if (field == nullptr) return nullptr;
  char* out = field;

  const bool zeros = zero_pad && !conv.left;
  if (conv.left) std::fill_n(field + length, pad, ' ');
  if (!conv.left && !zeros) out = std::fill_n(out, pad, ' ');
  if (sign != '\0') *out++ = sign;
  const std::size_t begin = start + static_cast<std::size_t>(out - field);
  if (zeros) out = std::fill_n(out, pad, '0');
  const std::size_t end = begin + (zeros ? pad : 0) + integer_digits;
  if (range != nullptr && end > begin) range->set(begin, end);
  return out;
}

void put_padded(Sink& sink, const Conversion& conv, std::string_view body) noexcept {
  const std::size_t pad = padding(conv, body.size());
  char* out = sink.reserve(pad + body.size());
  if (out == nullptr) return;
  if (!conv.left) out = std::fill_n(out, pad, ' ');
  out = std::copy(body.begin(), body.end(), out);
  if (conv.left) std::fill_n(out, pad, ' ');
}

FormatResult terminated_result(std::span<char> out, Sink& sink, const DigitRange& range,
                               FormatError error) noexcept {
  if (error != FormatError::none) return refuse(out, error);
  if (sink.overflowed()) return refuse(out, FormatError::too_long);
  sink.terminate();
  return {.size = sink.size(),
          .error = FormatError::none,
          .int_digits_begin = range.begin,
          .int_digits_end = range.end,
          .exponent_style = range.exponent_style};
}

}  // namespace detail

namespace {

using detail::DigitRange;
using detail::Sink;

// One text in the making: the sink, the arguments still to take, and where the
// first number's integer digits stand.
struct Formatting {
  Formatting(std::span<char> out, std::span<const Arg> arguments) noexcept
      : sink(out), args(arguments) {}

  Sink sink;
  std::span<const Arg> args;
  bool numeric_seen = false;
  DigitRange range;
};

// Whether a served conversion takes the argument: the one check of an argument's
// kind, made once for each conversion a call writes. A served conversion names a
// letter, so its kind is the whole check.
[[gnu::always_inline]] inline bool takes_argument(const Conversion& conv, const Arg& arg) noexcept {
  return arg.kind == conv.meaning.kind;
}

// Writes the value of a conversion that takes it; `range`, when given, receives
// where a number's integer digits stand.
void put_value(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept {
  switch (conv.meaning.letter_class) {
    case LetterClass::character:
      detail::put_padded(sink, conv, std::string_view(&arg.char_value, 1));
      return;
    case LetterClass::text: {
      std::string_view text = arg.text_value;
      if (conv.precision >= 0) text = text.substr(0, static_cast<std::size_t>(conv.precision));
      detail::put_padded(sink, conv, text);
      return;
    }
    case LetterClass::signed_integer:
    case LetterClass::unsigned_integer:
      detail::put_integer(sink, conv, arg, range);
      return;
    default:
      detail::put_real(sink, conv, arg.real_value, range);
      return;
  }
}

FormatError put_conversion(Formatting& f, const Conversion& conv) noexcept {
  if (f.args.empty()) return FormatError::missing_arg;
  const Arg& arg = f.args.front();
  f.args = f.args.subspan(1);
  if (!takes_argument(conv, arg)) return FormatError::arg_mismatch;

  DigitRange* wanted_range = nullptr;
  if (is_numeric(conv.meaning.letter_class) && !f.numeric_seen) {
    f.numeric_seen = true;
    wanted_range = &f.range;
  }
  put_value(f.sink, conv, arg, wanted_range);
  return FormatError::none;
}

// The literal text and the conversions of a format text, in order.
FormatError put_format(Formatting& f, std::string_view fmt) noexcept {
  for (std::size_t pos = 0; pos < fmt.size();) {
    // A format's literal runs are short: searched in place, not by a call.
    std::size_t percent = pos;
    while (percent < fmt.size() && fmt[percent] != '%')
      ++percent;
    if (percent > pos) f.sink.put(fmt.substr(pos, percent - pos));
    if (percent == fmt.size()) break;
    pos = percent + 1;

    Conversion conv;
    if (read_conversion(fmt, pos, conv) != Spelled::served) return FormatError::bad_format;
    if (conv.letter == '%') {
      f.sink.put("%");
      continue;
    }
    if (const FormatError error = put_conversion(f, conv); error != FormatError::none) return error;
  }
  return FormatError::none;
}

FormatResult terminated_result(std::span<char> out, Formatting& f, FormatError error) noexcept {
  return detail::terminated_result(out, f.sink, f.range, error);
}

// One conversion's value in its field, and nothing else.
[[gnu::noinline]] FormatResult format_in_field(std::span<char> out, const Conversion& conv,
                                               const Arg& arg) noexcept {
  Sink sink(out);
  DigitRange range;
  put_value(sink, conv, arg, is_numeric(conv.meaning.letter_class) ? &range : nullptr);
  return detail::terminated_result(out, sink, range, FormatError::none);
}

// A served conversion alone with no flags and no width (is_direct), the direct way
// of a parsed or short-shape conversion: once it takes the argument, a real and an
// integer with no precision go straight to their kind's direct way; any other goes
// the field's way.
[[gnu::always_inline]] inline FormatResult format_direct(std::span<char> out,
                                                         const Conversion& conv,
                                                         const Arg& arg) noexcept {
  if (!takes_argument(conv, arg)) return detail::refuse(out, FormatError::arg_mismatch);
  const LetterClass letter = conv.meaning.letter_class;
  if (letter == LetterClass::real) return detail::format_direct_real(out, conv, arg.real_value);
  const bool integer =
      letter == LetterClass::signed_integer || letter == LetterClass::unsigned_integer;
  if (integer && conv.precision < 0) return detail::format_direct_integer(out, arg);
  return format_in_field(out, conv, arg);
}

// A text of one served conversion and nothing else, direct or in its field, once
// it takes the argument.
[[gnu::always_inline]] inline FormatResult format_alone(std::span<char> out, const Conversion& conv,
                                                        const Arg& arg) noexcept {
  if (detail::is_direct(conv)) return format_direct(out, conv, arg);
  if (!takes_argument(conv, arg)) return detail::refuse(out, FormatError::arg_mismatch);
  return format_in_field(out, conv, arg);
}

// Any other format text: one conversion alone that the grammar reads, or literal
// text and conversions.
[[gnu::noinline]] FormatResult format_general(std::span<char> out, std::string_view fmt,
                                              std::span<const Arg> args) noexcept {
  if (fmt.size() > 1 && fmt[0] == '%' && !args.empty()) {
    // A format that is one conversion alone; any other goes the general way, which
    // also tells what is wrong with a conversion that is not served.
    std::size_t end = 1;
    Conversion conv;
    if (read_conversion(fmt, end, conv) == Spelled::served && end == fmt.size() &&
        conv.letter != '%') {
      return format_alone(out, conv, args.front());
    }
  }
  Formatting f(out, args);
  return terminated_result(out, f, put_format(f, fmt));
}

// A conversion with text after it.
[[gnu::noinline]] FormatResult format_with_rest(std::span<char> out, const Conversion& conv,
                                                const Arg& arg, std::string_view rest) noexcept {
  Formatting f(out, std::span(&arg, 1));
  FormatError error = put_conversion(f, conv);
  if (error == FormatError::none) error = put_format(f, rest);
  return terminated_result(out, f, error);
}

}  // namespace

[[gnu::flatten]] FormatResult format_to(std::span<char> out, std::string_view fmt,
                                        std::span<const Arg> args) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  if (!args.empty()) {
    // The short shape has no flags and no width: it is direct by its shape.
    if (const std::optional<Conversion> conv = detail::read_short_format(fmt)) {
      return format_direct(out, *conv, args.front());
    }
  }
  return format_general(out, fmt, args);
}

// The kit's commonest calls, a served real or integer conversion alone with no
// flags and no width and the argument it takes, are handed from this small frame to
// their layout's own entry (a real's is the one a literal format calls); any other,
// and every refusal, goes the way that checks everything.
FormatResult format_to(std::span<char> out, const Conversion& conv, const Arg& arg) noexcept {
  if (!out.empty() && detail::is_direct(conv) && conv.precision <= kMaxFieldWidth) {
    const LetterClass letter = conv.meaning.letter_class;
    if (letter == LetterClass::real) {
      // A real letter means a real bare or with l or L, and nothing with h.
      static_assert(meaning_of('\0', 'g').kind == ArgKind::real &&
                    meaning_of('L', 'g').kind == ArgKind::real &&
                    meaning_of('h', 'g').letter_class == LetterClass::none);
      if (takes_argument(conv, arg)) {
        return detail::format_real_alone(out, conv, arg.real_value);
      }
    } else if ((letter == LetterClass::signed_integer || letter == LetterClass::unsigned_integer) &&
               conv.precision < 0 && takes_argument(conv, arg)) {
      // An integer letter is served with any flag but '#', which is_direct ruled out.
      return detail::format_direct_integer(out, arg);
    }
  }
  return format_to(out, conv, arg, std::string_view());
}

// Any parsed conversion, every check made: one served alone with no flags and no
// width goes the direct way, any other in its field.
[[gnu::flatten, gnu::noinline]] FormatResult format_to(std::span<char> out, const Conversion& conv,
                                                       const Arg& arg,
                                                       std::string_view rest) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  // A direct conversion has a width of 0: of what serves asks, its letter and its
  // precision are left to check.
  if (rest.empty() && detail::is_direct(conv)) {
    if (conv.precision > kMaxFieldWidth || !detail::serves_letter(conv)) {
      return detail::refuse(out, FormatError::bad_format);
    }
    return format_direct(out, conv, arg);
  }
  if (!detail::serves(conv)) return detail::refuse(out, FormatError::bad_format);
  if (rest.empty()) return format_alone(out, conv, arg);
  return format_with_rest(out, conv, arg, rest);
}

FormatResult join_texts(std::span<char> out,
                        std::initializer_list<std::string_view> pieces) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  Formatting f(out, {});
  for (const std::string_view piece : pieces)
    f.sink.put(piece);
  return terminated_result(out, f, FormatError::none);
}

}  // namespace numtext
