// SPDX-License-Identifier: MIT
// A text collected piece by piece in a caller's fixed buffer: a formatted number, a
// chart's line, a details block, a message. It allocates nothing and never writes
// past the buffer, whose last character is kept for the terminator.
//
// One rule for a piece that does not fit the room left: it is never cut. A collector
// that was given no outlet takes nothing more once a piece has not fitted, but keeps
// counting, so that its owner learns the text outgrew the buffer and refuses it
// whole. A collector given an outlet serves texts with no length limit, such as a
// message naming a caller's prompt or unit: it hands the outlet what it holds and
// goes on, so such a text leaves in several parts, in order, never cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "numtext/rule_check.h"

namespace numtext {

// Where a collector of a text with no length limit sends what it holds.
using TextOutlet = void (*)(std::string_view text) noexcept;

class TextCollector {
 public:
  // A text refused whole when it outgrows `out`.
  explicit TextCollector(std::span<char> out) noexcept
      : out_(out), capacity_(out.size() - 1), outlet_(nullptr) {
    COLLET_RULE(!out.empty());
  }
  // A text of any length, sent to `outlet` when a piece does not fit and at flush().
  TextCollector(std::span<char> out, TextOutlet outlet) noexcept : TextCollector(out) {
    COLLET_RULE(outlet != nullptr);
    outlet_ = outlet;
  }
  TextCollector(const TextCollector&) = delete;
  TextCollector& operator=(const TextCollector&) = delete;

  // The characters counted: those held, and those that did not fit after them.
  // With an outlet, those since what was last sent.
  std::size_t size() const noexcept { return size_; }
  bool overflowed() const noexcept { return size_ > capacity_; }

  // Where the next `count` characters go, or null when they do not fit. Once the text
  // has outgrown the buffer nothing fits, not even an empty piece: its place would lie
  // past the end of the buffer. A place is for a text refused whole: a collector with
  // an outlet is given its pieces by put().
  char* reserve(std::size_t count) noexcept {
    COLLET_RULE(outlet_ == nullptr);
    return place(count);
  }
  void put(std::string_view text) noexcept {
    if (char* at = place(text.size())) {
      std::copy(text.begin(), text.end(), at);
    } else if (outlet_ != nullptr) {
      send_on(text);
    }
  }

  // The room after the text held, its terminator's place included, for a piece made
  // there by a writer of its own (the formatter, into a caller's span); empty once the
  // text has outgrown the buffer. took() then counts what was written there.
  std::span<char> room() noexcept { return overflowed() ? std::span<char>() : out_.subspan(size_); }
  void took(std::size_t count) noexcept {
    COLLET_RULE(!overflowed() && count <= capacity_ - size_);
    size_ += count;
  }
  // Fails the text as one that outgrew the buffer: a piece that could not be made
  // leaves no text, as one that did not fit.
  void refuse() noexcept { size_ = capacity_ + 1; }

  // The text held, empty once it has outgrown the buffer; held() for rewriting it in
  // place, shorten_to() for dropping its end.
  std::string_view text() const noexcept { return {out_.data(), overflowed() ? 0 : size_}; }
  std::span<char> held() noexcept { return out_.first(overflowed() ? 0 : size_); }
  void shorten_to(std::size_t size) noexcept {
    if (!overflowed() && size < size_) size_ = size;
  }

  void terminate() noexcept { out_[std::min(size_, capacity_)] = '\0'; }

  // Sends what is held to the outlet: the end of a text with no length limit.
  void flush() noexcept {
    COLLET_RULE(outlet_ != nullptr);
    if (size_ != 0 && !overflowed()) outlet_(text());
    size_ = 0;
  }

 private:
  char* place(std::size_t count) noexcept {
    const bool fits = size_ <= capacity_ && count <= capacity_ - size_;
    char* at = fits ? out_.data() + size_ : nullptr;
    size_ += count;
    return at;
  }

  // A piece that did not fit the room left: what is held goes first, then the piece
  // is held from the start, or sent as it stands when it is longer than the buffer.
  [[gnu::noinline]] void send_on(std::string_view text) noexcept {
    size_ -= text.size();
    flush();
    if (char* at = place(text.size())) {
      std::copy(text.begin(), text.end(), at);
    } else {
      size_ = 0;
      outlet_(text);
    }
  }

  std::span<char> out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  TextOutlet outlet_;
};

}  // namespace numtext
