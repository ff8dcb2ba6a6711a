// SPDX-License-Identifier: MIT
// The digit grouping: commas between the groups of three of a number's integer part.
#include <algorithm>
#include <cstring>

#include "dialog/display_stages.h"

namespace dialog::detail {

bool group_digits(std::span<char> buffer, std::size_t& size, std::size_t digits_begin,
                  std::size_t digits_end) noexcept {
  if (digits_end <= digits_begin || digits_end > size || size >= buffer.size()) return true;
  const std::size_t digit_count = digits_end - digits_begin;
  const std::size_t commas = (digit_count - 1) / 3;
  if (commas == 0) return true;
  if (size + commas >= buffer.size()) return false;

  // Everything after the digits, terminator included, moves right by the number of
  // commas; then each group of three from the right moves right by the commas still
  // to place before it, with a comma before it. The place written is never left of
  // the place read, so no digit is overwritten before it has moved; the leading
  // group, with no comma before it, stays where it is.
  char* const text = buffer.data();
  std::copy_backward(text + digits_end, text + size + 1, text + size + 1 + commas);
  std::size_t read = digits_end;
  for (std::size_t still_to_place = commas; still_to_place > 0; --still_to_place) {
    read -= 3;
    char group[3];
    std::memcpy(group, text + read, sizeof group);
    std::memcpy(text + read + still_to_place, group, sizeof group);
    text[read + still_to_place - 1] = ',';
  }
  size += commas;
  return true;
}

}  // namespace dialog::detail
