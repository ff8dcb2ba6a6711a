// SPDX-License-Identifier: MIT
// The line reader: one line of a stream into a fixed buffer, bounded, with lost input
// told apart from the end of the input.
#include "terminal/line_input.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "terminal/console.h"
#include "terminal/descriptor.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"

#include <unistd.h>

namespace terminal {

namespace {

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

  LineRead complete_line() noexcept {
    buffer_[result_.size] = '\0';
    result_.got_line = true;
    return result_;
  }

 private:
  std::span<char> buffer_;
  LineRead result_;
  std::size_t length_ = 0;
};

// The next character of `in`, or EOF at its end or on a read error. A read that a
// signal interrupted is made again, and one that would block waits for input: neither
// is an error of the input.
int next_char(std::FILE* in) noexcept {
  for (;;) {
    errno = 0;
    const int c = std::getc(in);
    if (c != EOF || !std::ferror(in)) return c;
    const int error = errno;
    if (error == 0 || !detail::retry_after(error, ::fileno(in), POLLIN)) return EOF;
    std::clearerr(in);
  }
}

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
    const int c = next_char(in);
    if (c == EOF) {
      if (std::ferror(in) || !read_anything) {
        buffer[0] = '\0';  // no line: the buffer holds an empty text
        return std::ferror(in) ? kLost : LineRead{};
      }
      if (held_cr) line.add('\r');
      if (line.too_long()) break;
      return line.complete_line();
    }
    read_anything = true;
    if (c == '\n') return line.complete_line();
    if (held_cr) line.add('\r');
    held_cr = c == '\r';
    if (!held_cr) line.add(static_cast<char>(c));
    if (line.too_long()) break;
  }
  buffer[0] = '\0';
  return kLost;
}

LineRead read_line(std::span<char> buffer) noexcept {
  flush_output();  // a gathered prompt is on the screen before its reply is read
  Console::Input& input = console().input;
  if (input.lost) {
    std::fflush(stdout);
    if (!buffer.empty()) buffer[0] = '\0';
    return {.lost = true};
  }
  const LineRead read = read_line(stdin, buffer);
  input.lost = read.lost;
  if (read.got_line) ++input.lines;
  return read;
}

bool input_lost() noexcept {
  return console().input.lost;
}

void restart_input() noexcept {
  Console::Input& input = console().input;
  input.lost = false;
  input.lines = 0;
}

std::size_t lines_read() noexcept {
  return console().input.lines;
}

bool input_is_terminal() noexcept {
  return console().input.taken_as_terminal || isatty(STDIN_FILENO) == 1;
}

void take_input_as_terminal(bool terminal) noexcept {
  console().input.taken_as_terminal = terminal;
}

namespace {

// Ctrl-C at a question ends the run as it always has, by SIGINT (so that a shell
// tells status 130, and a script that ran it stops too), but ends the prompt's line
// first, so that what the shell writes next stands on a line of its own. The handler
// is set only while a reply is read at a terminal, and only over the default action:
// a program's own handling of SIGINT stands as it is.
void end_the_line_and_stop(int signal_number) {
  if (console().input.end_line_on_interrupt != 0) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, "\n", 1);
  }
  ::raise(signal_number);  // the default action again (SA_RESETHAND), once this returns
}

class InterruptEndsTheLine {
 public:
  InterruptEndsTheLine() noexcept {
    struct sigaction current {};
    if (isatty(STDIN_FILENO) != 1 || ::sigaction(SIGINT, nullptr, &current) != 0 ||
        (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
      return;
    }
    console().input.end_line_on_interrupt = isatty(STDOUT_FILENO) == 1 ? 1 : 0;
    struct sigaction ending {};
    ending.sa_handler = end_the_line_and_stop;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = static_cast<int>(SA_RESETHAND);  // a flag the header spells unsigned
    set_ = ::sigaction(SIGINT, &ending, &previous_) == 0;
  }
  ~InterruptEndsTheLine() {
    if (set_) ::sigaction(SIGINT, &previous_, nullptr);
  }
  InterruptEndsTheLine(const InterruptEndsTheLine&) = delete;
  InterruptEndsTheLine& operator=(const InterruptEndsTheLine&) = delete;

 private:
  struct sigaction previous_ {};
  bool set_ = false;
};

}  // namespace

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
  Console::Input& input = console().input;
  const InterruptEndsTheLine interrupt;
  if (input.lost || buffer.empty() || !detail::editing_terminal() ||
      !editor_draws(prompt.substr(last_line))) {
    write_text(prompt);
    if (detail::editor_input_ended()) {  // the end of the input stays the end
      if (!buffer.empty()) buffer[0] = '\0';
      return {};
    }
    return read_line(buffer);
  }
  if (last_line > 0) write_text(prompt.substr(0, last_line));
  flush_output();

  buffer[0] = '\0';
  const detail::EditedLine edited =
      detail::edit_line(prompt, prompt.substr(last_line), buffer.size() - 1);
  if (!edited.got_line) {
    input.lost = input.lost || edited.error;
    return {.lost = edited.error};
  }
  LineCollector line(buffer);
  for (const char c : edited.text)
    line.add(c);
  ++input.lines;
  if (line.too_long()) {  // a paste past the bound ends the input, as it does on a stream
    buffer[0] = '\0';
    input.lost = true;
    return {.lost = true};
  }
  return line.complete_line();
}

}  // namespace terminal
