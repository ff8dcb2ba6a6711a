#include "console/line_input.h"

#include "console/line_editor.h"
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

// Whether the editor can draw the text as its prompt: characters it shows one column
// each, so that it knows where the reply starts whenever it redraws the line.
bool editor_draws(std::string_view prompt) noexcept {
  for (const char c : prompt) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

LineRead ask_line(std::string_view prompt, std::span<char> buffer) noexcept {
  // The editor's prompt is the prompt's last line; what stands before it is written
  // first. A last line it could not draw is asked as at a terminal without the editor.
  const std::size_t last_line = prompt.rfind('\n') + 1;  // 0 when the prompt holds no newline
  if (buffer.empty() || !detail::editing_terminal() || !editor_draws(prompt.substr(last_line))) {
    write_text(prompt);
    if (detail::editor_input_ended()) {  // the end of the input stays the end
      if (!buffer.empty()) buffer[0] = '\0';
      return {};
    }
    return read_line(stdin, buffer);
  }
  if (last_line > 0) write_text(prompt.substr(0, last_line));

  buffer[0] = '\0';
  const detail::EditedLine edited = detail::edit_line(prompt.substr(last_line));
  if (!edited.got_line) return {};
  LineCollector line(buffer);
  for (const char c : edited.text)
    line.add(c);
  return line.finish();
}

}  // namespace console
