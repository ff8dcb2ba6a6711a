#include "console/line_input.h"

#include "console/output.h"

namespace console {

namespace {

// Set once a read of standard input is lost; see input_lost().
bool standard_input_lost = false;

// Collects the characters of one line into the buffer, keeping room for the
// terminator; whatever does not fit is counted as cut and dropped.
class LineCollector {
 public:
  explicit LineCollector(std::span<char> buffer) noexcept : buffer_(buffer) {}

  void add(char c) noexcept {
    ++length_;
    if (result_.size + 1 < buffer_.size()) {
      buffer_[result_.size++] = c;
    } else {
      result_.cut = true;
    }
  }

  // The line so far, its dropped characters included, is past the bound.
  bool too_long() const noexcept { return length_ > kLongestLine; }

  LineRead finish() noexcept {
    buffer_[result_.size] = '\0';
    result_.got_line = true;
    return result_;
  }

 private:
  std::span<char> buffer_;
  LineRead result_;
  std::size_t length_ = 0;
};

}  // namespace

LineRead read_line(std::FILE* in, std::span<char> buffer) noexcept {
  std::fflush(stdout);
  if (in == nullptr || buffer.empty()) return {};
  buffer[0] = '\0';
  constexpr LineRead kLost{.lost = true};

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
        return std::ferror(in) ? kLost : LineRead{};
      }
      if (held_cr) line.add('\r');
      if (line.too_long()) break;
      return line.finish();
    }
    read_anything = true;
    if (c == '\n') return line.finish();
    if (held_cr) line.add('\r');
    held_cr = c == '\r';
    if (!held_cr) line.add(static_cast<char>(c));
    if (line.too_long()) break;
  }
  buffer[0] = '\0';
  return kLost;
}

LineRead read_line(std::span<char> buffer) noexcept {
  if (standard_input_lost) {
    std::fflush(stdout);
    if (!buffer.empty()) buffer[0] = '\0';
    return {.lost = true};
  }
  const LineRead read = read_line(stdin, buffer);
  standard_input_lost = read.lost;
  return read;
}

bool input_lost() noexcept {
  return standard_input_lost;
}

void restart_input() noexcept {
  standard_input_lost = false;
}

LineRead ask_line(std::string_view prompt, std::span<char> buffer) noexcept {
  write_text(prompt);
  return read_line(buffer);
}

}  // namespace console
