// SPDX-License-Identifier: MIT
// The line editor of a terminal: a reply typed at a terminal is read through it, so
// that the arrow keys edit the line and recall earlier replies to the same question.
// Private to the console layer, which asks through it only when the console is such a
// terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace terminal::detail {

struct EditedLine {
  bool got_line = false;  // false at the end of the input (Ctrl-D on an empty line) or on an error
  bool error = false;     // the terminal could not be read
  std::string_view text;  // the line without its newline, valid until the next edited line
};

// Whether standard input and standard output are both a terminal that the editor
// drives: TERM names a terminal type the terminal database describes as one that can
// move the cursor left, or one it does not know (drawn with ANSI sequences); "dumb",
// an unset TERM and a hard-copy type are not driven, and one line on standard error
// says so. Decided on the first question asked at a terminal and kept for the run.
// Allocates nothing and reads nothing when standard input or output is a pipe or a
// file.
bool editing_terminal() noexcept;

// Reads one line through the editor with `prompt`, printable ASCII only, as the text
// shown before it on the line, for `question` (the whole prompt, of which `prompt` is
// the last line). Lines that are not empty and hold at most `longest_reply`
// characters (the longest reply the caller can use) are offered again by Up and Down
// at the same question: for the run, in memory, and where history_file_wanted(), in
// the history file too (see reply_history.h). Once the input has ended, here or at
// standard input's own stream, every later call writes its prompt and ends at once,
// as a stream at its end does. Allocates: the editor's state on the first call, for
// the run, the line as long as it is typed, and the replies kept.
EditedLine edit_line(std::string_view question, std::string_view prompt,
                     std::size_t longest_reply) noexcept;

// Whether the input has ended at the editor, so that a question asked without it
// ends at once too.
bool editor_input_ended() noexcept;

}  // namespace terminal::detail
