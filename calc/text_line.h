// SPDX-License-Identifier: MIT
// A text made piece by piece in a fixed buffer, each piece by the one number-text
// formatter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext/format.h"

namespace calc {

// A text made piece by piece in a caller's buffer: a chart's line, a details block. A
// piece that does not fit makes the whole text fail: it is never shown cut.
class Line {
 public:
  explicit Line(std::span<char> out) noexcept : out_(out) {}

  template <class... Values>
  void add(numtext::format_string<Values...> fmt, const Values&... values) noexcept {
    if (failed_ || size_ >= out_.size()) {
      failed_ = true;
      return;
    }
    const numtext::FormatResult made = numtext::format(out_.subspan(size_), fmt, values...);
    failed_ = !made;
    size_ += made.size;
  }

  // One value under a conversion made beforehand.
  template <class Value>
  void add(const numtext::Conversion& conv, const Value& value) noexcept {
    if (failed_ || size_ >= out_.size()) {
      failed_ = true;
      return;
    }
    const numtext::FormatResult made =
        numtext::format_to(out_.subspan(size_), conv, numtext::make_arg(value));
    failed_ = !made;
    size_ += made.size;
  }

  // Text as it stands, with no conversion in it to read.
  void add_text(std::string_view text) noexcept {
    if (failed_ || text.size() >= out_.size() - std::min(size_, out_.size())) {
      failed_ = true;
      return;
    }
    std::copy(text.begin(), text.end(), out_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += text.size();
    out_[size_] = '\0';
  }

  // Where the next piece starts, for decimal_comma_from.
  std::size_t mark() const noexcept { return size_; }

  // Writes the points of the numbers added since `start` as decimal commas.
  void decimal_comma_from(std::size_t start) noexcept {
    if (failed_) return;
    std::replace(out_.begin() + static_cast<std::ptrdiff_t>(start),
                 out_.begin() + static_cast<std::ptrdiff_t>(size_), '.', ',');
  }

  // Drops the blanks of empty cells at the end of a text row.
  void trim_blanks() noexcept {
    while (!failed_ && size_ > 0 && out_[size_ - 1] == ' ')
      --size_;
  }

  // The text's length, 0 when a piece did not fit.
  std::size_t size() const noexcept { return failed_ ? 0 : size_; }
  // The text, empty when a piece did not fit.
  std::string_view text() const noexcept { return {out_.data(), size()}; }

 private:
  std::span<char> out_;
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace calc
