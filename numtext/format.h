// SPDX-License-Identifier: MIT
// Number texts: a printf-style formatter of our own, into a caller's fixed buffer.
//
// Every number the program writes comes from here, because the shop's number-text
// rule is not the C library's: a real is first rounded half up, on its exact binary
// value, to 16 significant decimal digits (digits asked for beyond those are zeros),
// and that digit string is then rounded to the requested precision half away from
// zero. So '%.2f' of 0.125 is "0.13", '%.20f' of 0.1 is "0.10000000000000000000",
// and a negative zero is written without its minus sign. An infinity is written
// "inf" with its sign ("-inf", "+inf" under "+"); a NaN is written "nan" ("NAN" for
// E, F and G) and never with a sign, whatever its sign bit and the "+" and " " flags,
// as its sign means nothing and "nan" reads back as a NaN all the same.
//
// The formatter is type-safe: each conversion is checked against the argument that
// was actually passed, and anything it cannot serve exactly is refused with an error,
// never guessed at. It allocates nothing and never writes past the buffer.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "numtext/conversion_grammar.h"
#include "numtext/value_types.h"

namespace numtext {

struct Arg {
  ArgKind kind;
  union {
    std::int32_t int_value;    // int16, int32
    std::uint32_t uint_value;  // uint16, uint32
    char char_value;           // character
    double real_value;         // real
    std::string_view text_value;
  };
};

constexpr Arg make_arg(std::int16_t v) noexcept {
  return {.kind = ArgKind::int16, .int_value = v};
}
constexpr Arg make_arg(std::uint16_t v) noexcept {
  return {.kind = ArgKind::uint16, .uint_value = v};
}
constexpr Arg make_arg(std::int32_t v) noexcept {
  return {.kind = ArgKind::int32, .int_value = v};
}
constexpr Arg make_arg(std::uint32_t v) noexcept {
  return {.kind = ArgKind::uint32, .uint_value = v};
}
constexpr Arg make_arg(char v) noexcept {
  return {.kind = ArgKind::character, .char_value = v};
}
constexpr Arg make_arg(double v) noexcept {
  return {.kind = ArgKind::real, .real_value = v};
}
// A float is written as the double it widens to, exactly as printf sees it.
constexpr Arg make_arg(float v) noexcept {
  return make_arg(static_cast<double>(v));
}
constexpr Arg make_arg(std::string_view v) noexcept {
  return {.kind = ArgKind::text, .text_value = v};
}
constexpr Arg make_arg(const char* v) noexcept {
  return make_arg(std::string_view(v));
}

// Whether a real's text has a minus sign: a negative zero has none, a negative value
// that rounds to zero keeps it.
inline bool is_written_negative(double value) noexcept {
  return std::signbit(value) && value != 0;
}

enum class FormatError : std::uint8_t {
  none,
  bad_format,    // a conversion or prefix we do not serve (%n, %*, %x, %hhd, ...), or a
                 // width or precision above kMaxFieldWidth
  arg_mismatch,  // the conversion does not take the kind of argument passed
  missing_arg,   // the format asks for more arguments than were passed
  too_long,      // the text does not fit the buffer with its terminator
};

struct FormatResult {
  std::size_t size = 0;  // characters written, terminator not counted
  FormatError error = FormatError::none;
  // Where the integer-part digits of the first numeric conversion stand in the
  // text (zero padding included, sign and blank padding not), so that digit
  // grouping never has to guess which digits belong to the number. Empty when the
  // format converted no number, or when that number has no digits (inf, nan, or
  // '%.0d' of 0).
  std::size_t int_digits_begin = 0;
  std::size_t int_digits_end = 0;
  // Whether that number is a finite real written in the exponent style ("1.5e+03"):
  // by %e and %E, and by %g and %G where their rule chose it.
  bool exponent_style = false;

  constexpr explicit operator bool() const noexcept { return error == FormatError::none; }
};

// Whether the conversion takes an argument of `kind`: the formatter's own rule, by
// which a conversion meets the value passed for it.
bool takes(const Conversion& conv, ArgKind kind) noexcept;

// Formats `args` under `fmt` into `out` and terminates the text. On any error the
// buffer holds the empty text and `size` is 0. An empty `out` is refused as too_long.
// The characters of `out` past the terminator are the formatter's to use: a number
// may be laid out there in whole words before its text is complete, so whatever
// they held is not kept. Nothing is ever written past `out`.
//
// Served: literal text, %%, and the conversions d i u c s e E f F g G, with the flags
// - + space # 0, a decimal width and a decimal precision, and the size prefixes
// h (d i u), l and L (d i u, and e E f F g G, which take a double either way).
// %c takes a character, %s a text, d and i a signed and u an unsigned integer of
// the width the prefix names, and the real conversions a real. Arguments left over
// after the format ends are not an error, as with printf.
FormatResult format_to(std::span<char> out, std::string_view fmt,
                       std::span<const Arg> args) noexcept;

// The same for a conversion parsed already, of the one argument `arg`, followed by
// `rest`: a format text without conversions of its own ("", " in", " 50%%"); a
// conversion in it finds no argument. A conversion that is not served is refused
// as bad_format. The second form has no rest.
FormatResult format_to(std::span<char> out, const Conversion& conv, const Arg& arg,
                       std::string_view rest) noexcept;
FormatResult format_to(std::span<char> out, const Conversion& conv, const Arg& arg) noexcept;

// The first conversion of `fmt`, past its literal text and any "%%", as the
// formatter reads it, with `begin` at its '%' and `end` past its letter; nothing for
// a format that holds none or whose first conversion is not served.
std::optional<Conversion> first_conversion(std::string_view fmt, std::size_t& begin,
                                           std::size_t& end) noexcept;

// The pieces one after another, as "%s%s..." would write them, with no format to
// parse: into `out`, terminated, or refused as too_long when they do not fit.
FormatResult join_texts(std::span<char> out,
                        std::initializer_list<std::string_view> pieces) noexcept;

// ---- Formats known when the program is built.

// The kind of argument a value of type `Value` is passed as (make_arg's).
template <class Value>
consteval ArgKind arg_kind_of() noexcept {
  using Plain = std::remove_cvref_t<Value>;
  if constexpr (std::is_convertible_v<const Plain&, std::string_view>) {
    return ArgKind::text;
  } else {
    return make_arg(Plain{}).kind;
  }
}

// A format text known only when the program runs (a caller's, read from a table
// chosen at run time): formatted as a text is, its errors told by FormatError.
struct RuntimeFormat {
  std::string_view text;
};
constexpr RuntimeFormat runtime_format(std::string_view text) noexcept {
  return {text};
}

// What a literal format can be refused for when the program is built. Never
// defined: a literal format that calls one does not compile, and the compiler's
// message names it.
namespace refused_when_built {
void conversion_not_served();
void conversion_does_not_take_its_argument();
void format_asks_for_more_arguments_than_passed();
void argument_that_no_conversion_takes();
}  // namespace refused_when_built

// A format text with the values it is given, read and checked when the program is
// built when it is a literal: each conversion must be served and take the value
// passed for it, and every value must be taken, or the call does not compile. A
// text that is one direct conversion alone ("%d", "%.4f") keeps that conversion, so
// that its call goes straight to the conversion's layout. A text known only at run
// time is passed as runtime_format(text) and read as it is formatted.
template <class... Values>
class BasicFormatString {
 public:
  template <class Text>
  requires std::is_convertible_v<const Text&, std::string_view>
  consteval BasicFormatString(const Text& text) noexcept : text_(text) { read_when_built(); }
  constexpr BasicFormatString(RuntimeFormat format) noexcept : text_(format.text) {}

  constexpr std::string_view text() const noexcept { return text_; }
  // Whether the text is one direct conversion alone, checked against its value.
  constexpr bool is_one_direct_conversion() const noexcept { return alone_; }
  constexpr const Conversion& conversion() const noexcept { return conv_; }

 private:
  consteval void read_when_built() noexcept {
    constexpr ArgKind kinds[] = {arg_kind_of<Values>()..., ArgKind::text};
    std::size_t taken = 0;
    for (std::size_t pos = 0; pos < text_.size();) {
      if (text_[pos++] != '%') continue;
      const std::size_t begin = pos - 1;
      Conversion conv;
      if (read_conversion(text_, pos, conv) != Spelled::served) {
        refused_when_built::conversion_not_served();
      }
      if (conv.letter == '%') continue;
      if (taken == sizeof...(Values)) {
        refused_when_built::format_asks_for_more_arguments_than_passed();
      }
      if (!detail::conversion_takes(conv, kinds[taken++])) {
        refused_when_built::conversion_does_not_take_its_argument();
      }
      if (begin == 0 && pos == text_.size() && detail::is_direct(conv)) {
        conv_ = conv;
        alone_ = true;
      }
    }
    if (taken != sizeof...(Values)) refused_when_built::argument_that_no_conversion_takes();
  }

  std::string_view text_;
  Conversion conv_;
  bool alone_ = false;
};

// As std::format_string: the values' types are not deduced from the format.
template <class... Values>
using format_string = BasicFormatString<std::type_identity_t<Values>...>;

namespace detail {

// The text of a direct integer conversion with no precision of `value` (of any of
// the shop's integer widths), terminated in [out, out + size), or refused as
// too_long (the empty text, when there is room for it). The value comes last: a
// caller that returns a FormatResult of one value hands on its result's place and
// its buffer in the very registers it received them in, so that its call is a jump.
FormatResult write_integer(char* out, std::size_t size, std::int32_t value) noexcept;
FormatResult write_integer(char* out, std::size_t size, std::uint32_t value) noexcept;

// A value of an integer kind in the argument type of its kind's write_integer.
template <ArgKind kind, class Value>
constexpr auto integer_argument(const Value& value) noexcept {
  if constexpr (kind == ArgKind::int16 || kind == ArgKind::int32) {
    return static_cast<std::int32_t>(value);
  } else {
    return static_cast<std::uint32_t>(value);
  }
}

// The two characters at `at` as one number, so that two are compared at once.
constexpr std::uint16_t pair_at(const char* at) noexcept {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) |
                                    static_cast<unsigned char>(at[1]) << 8);
}

// The texts of an integer conversion alone with no precision that take a value of
// `kind`, as their meanings name them: "%d" and "%i" (two
// characters, kept whole), "%hd", "%ld", "%Lu" ... (three, kept after the '%').
struct IntegerTexts {
  std::array<std::uint16_t, 3> short_texts{};
  std::size_t short_count = 0;
  std::array<std::uint16_t, 9> sized_texts{};
  std::size_t sized_count = 0;
};
constexpr IntegerTexts integer_texts_of(ArgKind kind) noexcept {
  IntegerTexts texts;
  for (const char letter : {'d', 'i', 'u'}) {
    const char short_text[] = {'%', letter};
    if (detail::conversion_takes(make_conversion({.letter = letter}), kind)) {
      texts.short_texts[texts.short_count++] = pair_at(short_text);
    }
    for (const char size : kSizePrefixes) {
      const char sized_text[] = {size, letter};
      if (detail::conversion_takes(make_conversion({.size_prefix = size, .letter = letter}),
                                   kind)) {
        texts.sized_texts[texts.sized_count++] = pair_at(sized_text);
      }
    }
  }
  return texts;
}

template <ArgKind kind>
inline constexpr IntegerTexts kIntegerTextsOf = integer_texts_of(kind);

// Whether `fmt` is an integer conversion alone with no precision ("%d", "%lu") that
// takes a value of `kind`: a run-time text the grammar would read so (a test holds
// the two to each other), recognised in a few comparisons at the call.
template <ArgKind kind>
[[gnu::always_inline]] inline bool is_integer_text_of(std::string_view fmt) noexcept {
  constexpr const IntegerTexts& kTexts = kIntegerTextsOf<kind>;
  if (fmt.size() == 2) {
    const std::uint16_t text = pair_at(fmt.data());
    for (std::size_t i = 0; i < kTexts.short_count; ++i)
      if (text == kTexts.short_texts[i]) return true;
  } else if (fmt.size() == 3 && fmt[0] == '%') {
    const std::uint16_t text = pair_at(fmt.data() + 1);
    for (std::size_t i = 0; i < kTexts.sized_count; ++i)
      if (text == kTexts.sized_texts[i]) return true;
  }
  return false;
}

// A direct real conversion of `value`, served and checked already.
FormatResult format_real_alone(std::span<char> out, const Conversion& conv, double value) noexcept;

// One value under a direct conversion that is the whole of a literal format, checked
// when the program was built: an integer with no precision and a real go straight
// to their layout, any other as a parsed conversion does.
template <class Value>
[[gnu::always_inline]] inline FormatResult format_alone(std::span<char> out, const Conversion& conv,
                                                        const Value& value) noexcept {
  constexpr ArgKind kind = arg_kind_of<Value>();
  if constexpr (kind == ArgKind::int16 || kind == ArgKind::int32 || kind == ArgKind::uint16 ||
                kind == ArgKind::uint32) {
    if (conv.precision < 0) {
      return write_integer(out.data(), out.size(), integer_argument<kind>(value));
    }
  } else if constexpr (kind == ArgKind::real) {
    return format_real_alone(out, conv, static_cast<double>(value));
  }
  return format_to(out, conv, make_arg(value));
}

}  // namespace detail

// Formats `values` under `fmt`, as format_to does. A literal `fmt` is read and
// checked when the program is built (BasicFormatString); a text known only at run
// time is passed as runtime_format(text).
template <class... Values>
[[gnu::always_inline]] inline FormatResult format(std::span<char> out, format_string<Values...> fmt,
                                                  const Values&... values) noexcept {
  if constexpr (sizeof...(Values) == 1) {
    if (fmt.is_one_direct_conversion()) {
      return detail::format_alone(out, fmt.conversion(), values...);
    }
    // A run-time text that is an integer's conversion alone, for the value's own
    // kind, goes straight to the integer's layout; any other is read as a text.
    constexpr ArgKind kind = arg_kind_of<Values...>();
    if constexpr (kind == ArgKind::int16 || kind == ArgKind::int32 || kind == ArgKind::uint16 ||
                  kind == ArgKind::uint32) {
      if (detail::is_integer_text_of<kind>(fmt.text())) {
        return detail::write_integer(out.data(), out.size(),
                                     detail::integer_argument<kind>(values)...);
      }
    }
  }
  const std::array<Arg, sizeof...(Values)> args{make_arg(values)...};
  return format_to(out, fmt.text(), args);
}

}  // namespace numtext
