#include "console/line_input.h"

#include "console/output.h"

namespace console {

namespace {

// Collects the characters of one line into the buffer, keeping room for the
// terminator; whatever does not fit is counted as cut and dropped.
class LineCollector {
 public:
  explicit LineCollector(std::span<char> buffer) noexcept : buffer_(buffer) {}

  void add(char c) noexcept {
    if (result_.size + 1 < buffer_.size()) {
      buffer_[result_.size++] = c;
    } else {
      result_.cut = true;
    }
  }

  LineRead finish() noexcept {
    buffer_[result_.size] = '\0';
    result_.got_line = true;
    return result_;
  }

 private:
  std::span<char> buffer_;
  LineRead result_;
};

}  // namespace

LineRead read_line(std::FILE* in, std::span<char> buffer) noexcept {
  std::fflush(stdout);
  if (in == nullptr || buffer.empty()) return {};
  buffer[0] = '\0';

  LineCollector line(buffer);
  bool read_anything = false;
  // A '\r' is held back until the next character shows whether it is the first
  // half of a DOS line end or a character of the line.
  bool held_cr = false;
  for (;;) {
    const int c = std::getc(in);
    if (c == EOF) {
      if (std::ferror(in) || !read_anything) {
        buffer[0] = '\0';  // no line: the buffer holds an empty text
        return {};
      }
      if (held_cr) line.add('\r');
      return line.finish();
    }
    read_anything = true;
    if (c == '\n') return line.finish();
    if (held_cr) line.add('\r');
    held_cr = c == '\r';
    if (!held_cr) line.add(static_cast<char>(c));
  }
}

LineRead read_line(std::span<char> buffer) noexcept {
  return read_line(stdin, buffer);
}

LineRead ask_line(std::string_view prompt, std::span<char> buffer) noexcept {
  write_text(prompt);
  return read_line(stdin, buffer);
}

}  // namespace console
