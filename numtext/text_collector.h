// SPDX-License-Identifier: MIT
// A text collected piece by piece in a caller's fixed buffer: a formatted number, a
// chart's line, a CSV record, a details block, a message. It allocates nothing and
// never writes past the buffer, whose last character is kept for the terminator.
//
// One rule for a piece that does not fit the room left: it is never cut. A collected
// text takes nothing more once a piece has not fitted, but keeps counting, so that
// its owner learns the text outgrew the buffer and refuses it whole. A text with no
// length limit, such as a message naming a caller's prompt or unit, is a SentText: it
// sends what it holds to its outlet and goes on, so it leaves in several parts, in
// order, never cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext/rule_check.h"

namespace numtext {

class TextCollector {
 public:
  explicit TextCollector(std::span<char> out) noexcept : out_(out), capacity_(out.size() - 1) {
    COLLET_RULE(!out.empty());
  }
  TextCollector(const TextCollector&) = delete;
  TextCollector& operator=(const TextCollector&) = delete;

  // The characters counted: those held, and those that did not fit after them.
  std::size_t size() const noexcept { return size_; }
  bool overflowed() const noexcept { return size_ > capacity_; }
  // Whether `count` more characters fit the room left.
  bool fits(std::size_t count) const noexcept {
    return size_ <= capacity_ && count <= capacity_ - size_;
  }
  // The most characters the buffer holds, its terminator's place aside.
  std::size_t capacity() const noexcept { return capacity_; }

  // Where the next `count` characters go, or null when they do not fit. Once the text
  // has outgrown the buffer nothing fits, not even an empty piece: its place would lie
  // past the end of the buffer.
  char* reserve(std::size_t count) noexcept {
    // fits() spelled out: the formatter's every piece comes here, and the call of it
    // alone tips how the compiler inlines a long number's layout.
    const bool room_for_it = size_ <= capacity_ && count <= capacity_ - size_;
    char* place = room_for_it ? out_.data() + size_ : nullptr;
    size_ += count;
    return place;
  }
  void put(std::string_view text) noexcept {
    if (char* place = reserve(text.size())) std::copy(text.begin(), text.end(), place);
  }

  // The room after the text held, its terminator's place included, for a piece made
  // there by a writer of its own (the formatter, into a caller's span); empty once the
  // text has outgrown the buffer. took() then counts what was written there.
  std::span<char> room() noexcept { return overflowed() ? std::span<char>() : out_.subspan(size_); }
  void took(std::size_t count) noexcept {
    COLLET_RULE(fits(count));
    size_ += count;
  }
  // Fails the text as one that outgrew the buffer: a piece that could not be made
  // leaves no text, as one that did not fit.
  void refuse() noexcept { size_ = capacity_ + 1; }

  // The text held, empty once it has outgrown the buffer; held() for rewriting it in
  // place, shorten_to() for dropping its end, clear() for starting afresh.
  std::string_view text() const noexcept { return {out_.data(), overflowed() ? 0 : size_}; }
  std::span<char> held() noexcept { return out_.first(overflowed() ? 0 : size_); }
  void shorten_to(std::size_t size) noexcept {
    if (!overflowed() && size < size_) size_ = size;
  }
  void clear() noexcept { size_ = 0; }

  void terminate() noexcept { out_[std::min(size_, capacity_)] = '\0'; }

 private:
  std::span<char> out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// Where a text with no length limit is sent, part by part.
using TextOutlet = void (*)(std::string_view text) noexcept;

// A text with no length limit, collected in a caller's buffer and sent to `outlet`
// whole when it fits, else in parts: when a piece does not fit the room left, what is
// held is sent first, and a piece longer than the whole buffer is sent as it stands.
class SentText {
 public:
  SentText(std::span<char> out, TextOutlet outlet) noexcept : collected_(out), outlet_(outlet) {
    COLLET_RULE(outlet != nullptr);
  }

  void put(std::string_view text) noexcept {
    if (!collected_.fits(text.size())) {
      send();
      if (text.size() > collected_.capacity()) return outlet_(text);
    }
    collected_.put(text);
  }
  // Sends what is held: the end of the text.
  void send() noexcept {
    if (collected_.size() != 0) outlet_(collected_.text());
    collected_.clear();
  }

 private:
  TextCollector collected_;
  TextOutlet outlet_;
};

}  // namespace numtext
