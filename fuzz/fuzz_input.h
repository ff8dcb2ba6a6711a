// SPDX-License-Identifier: MIT
// Reads a fuzz input front to back as the fields a target needs. Past the end of
// the input every field reads as zero bytes, so every input decodes to something.
// Texts are copied into heap blocks of exactly their own size, so that the address
// sanitizer reports a read one byte past them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace fuzz {

// A broken rule ends the run the way a sanitizer report does, so libFuzzer keeps
// the input.
inline void require(bool holds) {
  if (!holds) std::abort();
}

// A text in a heap block of its own size, optionally followed by a terminator.
class OwnedText {
 public:
  OwnedText(std::span<const std::uint8_t> bytes, bool terminated)
      : size_(bytes.size()), data_(new char[bytes.size() + (terminated ? 1 : 0)]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
    if (terminated) data_[size_] = '\0';
  }
  std::string_view view() const noexcept { return {data_.get(), size_}; }
  const char* c_str() const noexcept { return data_.get(); }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> data_;
};

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) noexcept : rest_(data, size) {}

  std::uint8_t byte() noexcept { return take<std::uint8_t>(); }

  // Little-endian, whatever the field's width.
  template <class T>
  T take() noexcept {
    std::uint8_t bytes[sizeof(T)] = {};
    const std::size_t n = std::min(sizeof(T), rest_.size());
    std::memcpy(bytes, rest_.data(), n);
    rest_ = rest_.subspan(n);
    std::uint64_t bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
      bits = (bits << 8) | bytes[i];
    if constexpr (sizeof(T) == 8) {
      return std::bit_cast<T>(bits);
    } else if constexpr (sizeof(T) == 4) {
      return std::bit_cast<T>(static_cast<std::uint32_t>(bits));
    } else if constexpr (sizeof(T) == 2) {
      return std::bit_cast<T>(static_cast<std::uint16_t>(bits));
    } else {
      return std::bit_cast<T>(static_cast<std::uint8_t>(bits));
    }
  }

  // Up to `n` bytes, fewer at the end of the input.
  std::span<const std::uint8_t> bytes(std::size_t n) noexcept {
    const auto taken = rest_.first(std::min(n, rest_.size()));
    rest_ = rest_.subspan(taken.size());
    return taken;
  }

  std::span<const std::uint8_t> rest() noexcept { return bytes(rest_.size()); }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace fuzz
