// The line editor of a terminal: a reply typed at a terminal is read through it, so
// that the arrow keys edit the line and recall earlier replies of the run. Private to
// the console layer, which asks through it only when the console is such a terminal.
#pragma once

#include <string_view>

namespace terminal::detail {

struct EditedLine {
  bool got_line = false;  // false at the end of the input (Ctrl-D on an empty line) or on an error
  bool error = false;     // the terminal could not be read
  std::string_view text;  // the line without its newline, valid until the next edited line
};

// Whether standard input and standard output are both a terminal that the editor
// drives: TERM names a terminal type the terminal database knows, which is not a
// hard-copy one and can move the cursor left (so "dumb" is not driven). Decided on
// the first question asked at a terminal and kept for the run. Allocates nothing and
// reads nothing when standard input or output is a pipe or a file.
bool editing_terminal() noexcept;

// Reads one line through the editor with `prompt`, printable ASCII only, as the text
// shown before it on the line. Non-empty lines join the run's history, in memory
// only. Once the input has ended, here or at standard input's own stream, every later
// call writes its prompt and ends at once, as a stream at its end does. Allocates.
EditedLine edit_line(std::string_view prompt) noexcept;

// Whether the input has ended at the editor, so that a question asked without it
// ends at once too.
bool editor_input_ended() noexcept;

}  // namespace terminal::detail
