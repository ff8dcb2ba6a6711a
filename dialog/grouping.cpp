#include <algorithm>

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
  // commas; then the digits follow from the right, a comma after every third. The
  // place written is never left of the place read, so no digit is overwritten before
  // it has moved.
  char* const text = buffer.data();
  std::copy_backward(text + digits_end, text + size + 1, text + size + 1 + commas);
  std::size_t write = digits_end + commas;
  std::size_t placed = 0;
  for (std::size_t read = digits_end; read-- > digits_begin;) {
    text[--write] = text[read];
    if (++placed % 3 == 0 && read > digits_begin) text[--write] = ',';
  }
  size += commas;
  return true;
}

}  // namespace dialog::detail
