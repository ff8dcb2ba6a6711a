/*
 * Sends text as it stands to the C streams: standard output is flushed once at the end of a call,
 * while standard error gets its pieces joined first, so that a message that fits the local buffer
 * goes out in one fwrite.
 */
#include "console/output.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace console {
namespace {

// The pieces go into the stream's buffer; the one flush at the end is the write.
void put(std::string_view text) noexcept {
  // Written by length, so the view needs no terminator.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

void write_text(std::string_view text) noexcept {
  put(text);
  std::fflush(stdout);
}

void write_texts(std::initializer_list<std::string_view> pieces) noexcept {
  for (const std::string_view piece : pieces)
    put(piece);
  std::fflush(stdout);
}

void write_line(std::string_view text) noexcept {
  write_texts({text, "\n"});
}

void write_error_texts(std::span<const std::string_view> pieces) noexcept {
  std::array<char, kErrorTextSize> text;
  std::size_t size = 0;
  for (const std::string_view piece : pieces) {
    // `size` never passes the capacity, so this subtraction cannot wrap. Nothing has been written
    // yet when a piece does not fit, so the fallback starts again from the first piece.
    if (piece.size() > text.size() - size) {
      for (const std::string_view each : pieces)
        std::fwrite(each.data(), 1, each.size(), stderr);
      return;
    }
    std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(size));
    size += piece.size();
  }
  std::fwrite(text.data(), 1, size, stderr);
}

void write_error_line(std::string_view text) noexcept {
  const std::string_view pieces[] = {text, "\n"};
  write_error_texts(pieces);
}

// The streams keep their error flags until cleared, so a failed earlier write or flush still shows
// here.
bool output_failed() noexcept {
  return std::ferror(stdout) != 0 || std::ferror(stderr) != 0;
}

}  // namespace console
