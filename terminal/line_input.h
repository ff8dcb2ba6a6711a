// SPDX-License-Identifier: MIT
// Line input: one line of standard input into a caller's fixed buffer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

namespace terminal {

// The longest line the reader takes, its line end not counted: 1 MiB, far above any
// reply a person types or a script writes. A longer line is no reply and ends the
// input, so that an endless line (a device such as /dev/zero, a runaway pipe) is never
// drained for ever.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

struct LineRead {
  bool got_line = false;  // false at the end of the input, when the input was lost
  bool cut = false;       // the line was longer than the buffer: only its start is kept
  bool lost = false;      // a read error, or a line longer than kLongestLine
  std::size_t size = 0;   // characters kept, terminator not counted
};

// Reads one line from `in` into `buffer` and terminates it. The line end ("\n", or
// "\r\n" from a DOS-style pipe) is removed; a last line without one is still a line.
// A line longer than the buffer keeps what fits, and the rest of that line is read
// and dropped, so it never becomes the reply to the next question. Standard output is
// flushed first, so the prompt is visible before the reply is typed. An empty buffer,
// or a null `in`, reads nothing and gives no line. A NUL byte in the line is kept like
// any other byte; `size` counts it.
//
// A read that a signal interrupts is made again, and an input left non-blocking is
// waited for: neither is a read error. The end of the input and a read error both
// give no line; a read error is told apart as `lost`. So is a line longer than
// kLongestLine, which is read only up to the character past the bound: the stream is
// left there, and the caller reads no more from it. When no line is given, the buffer
// holds the empty text.
LineRead read_line(std::FILE* in, std::span<char> buffer) noexcept;

// The same for standard input, which stays lost once a read has lost it: from then on
// no more is read and no line is given, so every later question takes its default.
LineRead read_line(std::span<char> buffer) noexcept;

// Asks for one reply: writes `prompt` to standard output, then reads one line of
// standard input into `buffer` as read_line(buffer) does. When standard input and output are
// a terminal that the line editor drives, the line is read through the editor
// instead, with the prompt's last line as the editor's prompt: the arrow keys and the
// usual control keys edit the reply, Up and Down recall the earlier replies to the
// same prompt that fitted their buffers, and Ctrl-D on an empty line ends the input.
// A line longer than the buffer keeps what fits and is marked cut, and one longer than
// kLongestLine loses the input, as read_line does. While a reply is read at a
// terminal, Ctrl-C (SIGINT left at its default action) ends the prompt's line with a
// newline before the signal ends the program.
LineRead ask_line(std::string_view prompt, std::span<char> buffer) noexcept;

// Whether standard input has been lost (a read error, or a line longer than
// kLongestLine), so that a program never reports success for a job it did not read.
bool input_lost() noexcept;

// The number of lines standard input has given so far, counted from 1 (a line cut
// to its buffer counts as one): the line of the last reply read, for a message about it.
std::size_t lines_read() noexcept;

// Whether the replies are typed by someone who can be asked again: standard input is
// a terminal, or the tests and the fuzzer said to take it as one.
bool input_is_terminal() noexcept;
void take_input_as_terminal(bool terminal) noexcept;

// Takes standard input as a new input that has not been lost, for a caller that has
// just opened a fresh stream on it (the tests and the fuzzer, between inputs).
void restart_input() noexcept;

}  // namespace terminal
