// SPDX-License-Identifier: MIT
// A text made piece by piece in a fixed buffer, each piece by the one number-text
// formatter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext/format.h"
#include "numtext/text_collector.h"

namespace calc {

// A text made piece by piece in a caller's buffer: a chart's line, a details block. A
// piece that does not fit, or cannot be made, makes the whole text fail: it is never
// shown cut.
class Line {
 public:
  explicit Line(std::span<char> out) noexcept : text_(out) {}

  template <class... Values>
  void add(numtext::format_string<Values...> fmt, const Values&... values) noexcept {
    take(numtext::format(text_.room(), fmt, values...));
  }

  // One value under a conversion made beforehand.
  template <class Value>
  void add(const numtext::Conversion& conv, const Value& value) noexcept {
    take(numtext::format_to(text_.room(), conv, numtext::make_arg(value)));
  }

  // Text as it stands, with no conversion in it to read.
  void add_text(std::string_view text) noexcept {
    text_.put(text);
    text_.terminate();
  }

  // Where the next piece starts, for decimal_comma_from.
  std::size_t mark() const noexcept { return text_.size(); }

  // Writes the points of the numbers added since `start` as decimal commas.
  void decimal_comma_from(std::size_t start) noexcept {
    const std::span<char> since = text_.held().subspan(std::min(start, text_.held().size()));
    std::replace(since.begin(), since.end(), '.', ',');
  }

  // Drops the blanks of empty cells at the end of a text row.
  void trim_blanks() noexcept {
    const std::string_view text = text_.text();
    text_.shorten_to(text.find_last_not_of(' ') + 1);
  }

  // The text's length, 0 when a piece did not fit.
  std::size_t size() const noexcept { return text_.text().size(); }
  // The text, empty when a piece did not fit.
  std::string_view text() const noexcept { return text_.text(); }

 private:
  // A piece the formatter made in the room left, or its refusal, which fails the text.
  void take(const numtext::FormatResult& made) noexcept {
    if (made) {
      text_.took(made.size);
    } else {
      text_.refuse();
    }
  }

  numtext::TextCollector text_;
};

}  // namespace calc
