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

// Width and precision above this are refused: no shop text needs them, and the cap
// keeps every count the formatter does small and exact.
inline constexpr int kMaxFieldWidth = 4095;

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

  constexpr explicit operator bool() const noexcept { return error == FormatError::none; }
};

// One conversion as a format spells it after its '%': "%-08.3lf" is the flags '-'
// and '0', width 8, precision 3, size 'l' and letter 'f'. A kit that knows what it
// formats builds one directly instead of writing a format text only to have it
// parsed again.
struct Conversion {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero_pad = false;   // '0'
  int width = 0;
  int precision = -1;  // -1: none given
  char size = '\0';    // '\0', 'h', 'l' or 'L'
  char letter = '\0';  // d i u c s e E f F g G

  friend constexpr bool operator==(const Conversion&, const Conversion&) = default;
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
// as bad_format.
FormatResult format_to(std::span<char> out, const Conversion& conv, const Arg& arg,
                       std::string_view rest = {}) noexcept;

// What a text spells as after a '%': a conversion the formatter serves; a conversion
// letter (d i u c s e E f F g G, or the '%' of "%%") that it does not serve with the
// parts before it ("hf", "5000d", "#c"); or no conversion letter at all ("l",
// "lbs", "", "x"). Flags, a width, a precision and one size prefix come before the
// letter.
enum class Spelled : std::uint8_t { served, not_served, no_letter };

// What `spec` spells from its start, as after a '%': `conv`, which starts empty, and
// `end` set to the conversion and past it when it is served ("5.2lf in" is width 5, precision 2,
// size 'l' and letter 'f', with "in" after it).
Spelled spell_conversion(std::string_view spec, Conversion& conv, std::size_t& end) noexcept;

// The conversion that `spec` spells from its start, with `end` set past it; nothing
// when it is not one the formatter serves, or is the '%' of "%%".
std::optional<Conversion> read_conversion(std::string_view spec, std::size_t& end) noexcept;

// The first conversion of `fmt`, past its literal text and any "%%", as the
// formatter parses it; nothing for a format that holds none or whose first
// conversion is not served. The second form also gives where it stands: `begin` at
// its '%', `end` past its letter.
std::optional<Conversion> first_conversion(std::string_view fmt) noexcept;
std::optional<Conversion> first_conversion(std::string_view fmt, std::size_t& begin,
                                           std::size_t& end) noexcept;

// The pieces one after another, as "%s%s..." would write them, with no format to
// parse: into `out`, terminated, or refused as too_long when they do not fit.
FormatResult join_texts(std::span<char> out,
                        std::initializer_list<std::string_view> pieces) noexcept;

template <class... Values>
FormatResult format(std::span<char> out, std::string_view fmt, const Values&... values) noexcept {
  const std::array<Arg, sizeof...(Values)> args{make_arg(values)...};
  return format_to(out, fmt, args);
}

}  // namespace numtext
