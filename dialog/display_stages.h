// SPDX-License-Identifier: MIT
// The text of a display, and the stages that follow its first formatting: the
// engineering rewrite of a real and the digit grouping. Private to the kit; declared
// here so that vin can show a default as vpr does, and so that the stages can be
// tested and fuzzed on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dialog/kit_support.h"
#include "numtext/format.h"

namespace dialog::detail {

// The limits of one display, terminator included: the completed format (the
// caller's, or its completion such as "%.4lf in"; it is not written out, but a longer
// one is refused as it always was), and the text. The engineering rewrite is bounded
// by the text alone, so that a format shown for one value is shown for every other.
// With these sizes every value shown with a bare-letter format fits, even the
// largest double in fixed form with ten decimals and its commas.
inline constexpr std::size_t kWorkFormatSize = 64;
inline constexpr std::size_t kOutTextSize = 512;
// The longest format a display may stand for, its terminator aside.
inline constexpr std::size_t kLongestWorkFormat = kWorkFormatSize - 1;
// The longest reply a question reads: as long as the longest text a display shows,
// so that every default a question shows can be typed back as it stands.
inline constexpr std::size_t kLongestReply = kOutTextSize - 1;
// As dialog.h and the README state them: a completed format of at most 63
// characters, a shown text and a reply of at most 511.
static_assert(kLongestWorkFormat == 63 && kLongestReply == 511, "the limits the header states");

// The length of the "%.<decimals>" a completed real format begins with, and of the
// "l" that follows it for a double; its letter and the text after it come next.
constexpr std::size_t precision_prefix_size(std::int16_t decimals, bool double_value) noexcept {
  return std::size_t{2} + (decimals >= 10 ? 2u : 1u) + (double_value ? 1u : 0u);
}

// What a refused display shows, on a line of its own, in place of the value.
inline constexpr std::string_view kRefusal = "vpr ERROR";

struct RenderedValue {
  bool shown = false;    // false: refused, kRefusal stands in place of the value
  std::size_t size = 0;  // characters of the value's text, terminator not counted
  bool newline = false;  // the format asks for a newline after the text
};

// The text vpr shows for the value at `value` under `format`, of the type its code
// names, label aside, terminated in `out_text`. Refused for a code that names no
// type, a null `value`, a format whose conversion does not take the type, and a text
// that does not fit.
RenderedValue render_value(std::span<char, kOutTextSize> out_text, const KitFormat& format,
                           const void* value) noexcept;

// A real in engineering form: |mantissa| from 1 up to below 1000 (or 0 for a zero),
// exponent a multiple of 3.
template <class Real>
struct Engineering {
  Real mantissa;
  std::int16_t exponent;
};

// Scales a finite value. Every intermediate result is stored in the value's own type,
// so a float is rounded to float after each step.
Engineering<double> to_engineering(double value) noexcept;
Engineering<float> to_engineering(float value) noexcept;

// Rewrites the first text of a real (code 8 or 9) of `format` in `out_text`, which
// `text` describes, in engineering notation when that text holds an "e" or "E" and
// the value is finite: the mantissa with the decimals `ndp` finds, " E", the
// exponent, then the caller's text after its real letter. Whether the text holds one
// is known without reading it: the formatter reports the exponent style, and the
// caller's own words in it are the format's. `text` then describes the text now in
// `out_text`: as it was when nothing was rewritten, an error when the text does not
// fit `out_text`. (Updated in place: a copy of a result just written field by field
// would wait for the fields to reach memory.)
void rewrite_in_engineering(std::span<char> out_text, const KitFormat& format, const void* value,
                            numtext::FormatResult& text) noexcept;

// Puts a comma between the groups of three of the digits at [digits_begin,
// digits_end) of the terminated text of `size` characters in `buffer`, counting from
// the right. Returns false, leaving the text as it was, when the longer text and its
// terminator would not fit the buffer.
bool group_digits(std::span<char> buffer, std::size_t& size, std::size_t digits_begin,
                  std::size_t digits_end) noexcept;

}  // namespace dialog::detail
