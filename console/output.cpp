#include "console/output.h"

#include <cstdio>

namespace console {
namespace {

// The pieces go into the stream's buffer; the one flush at the end is the write.
void put(std::string_view text) noexcept {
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

void write_error(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void write_error_line(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool output_failed() noexcept {
  return std::ferror(stdout) != 0 || std::ferror(stderr) != 0;
}

}  // namespace console
