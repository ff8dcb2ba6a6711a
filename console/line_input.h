// Line input: one line of standard input into a caller's fixed buffer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

namespace console {

struct LineRead {
  bool got_line = false;  // false at the end of the input or on a read error
  bool cut = false;       // the line was longer than the buffer: only its start is kept
  std::size_t size = 0;   // characters kept, terminator not counted
};

// Reads one line from `in` into `buffer` and terminates it. The line end ("\n", or
// "\r\n" from a DOS-style pipe) is removed; a last line without one is still a line.
// A line longer than the buffer keeps what fits, and the rest of that line is read
// and dropped, so it never becomes the reply to the next question. Standard output is
// flushed first, so the prompt is visible before the reply is typed. An empty buffer,
// or a null `in`, reads nothing and gives no line. A NUL byte in the line is kept like
// any other byte; `size` counts it.
LineRead read_line(std::FILE* in, std::span<char> buffer) noexcept;

// The same for standard input.
LineRead read_line(std::span<char> buffer) noexcept;

// Asks for one reply: writes `prompt` to standard output, then reads one line of
// standard input into `buffer` as read_line does. When standard input and output are
// a terminal that the line editor drives, the line is read through the editor
// instead, with the prompt's last line as the editor's prompt: the arrow keys and the
// usual control keys edit the reply, Up and Down recall the replies of this run, and
// Ctrl-D on an empty line ends the input. A line longer than the buffer keeps what
// fits and is marked cut, as read_line does.
LineRead ask_line(std::string_view prompt, std::span<char> buffer) noexcept;

}  // namespace console
