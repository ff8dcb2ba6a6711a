// SPDX-License-Identifier: MIT
// Test support: what a terminal shows of the bytes a program wrote to it, for
// end-to-end tests that drive a program on a pseudo-terminal and check the screen
// rather than the escape sequences that drew it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct Screen {
  std::vector<std::string> rows;  // every row written, top first, trailing blanks removed
  // Bytes the model does not know (control characters, escape sequences): a screen
  // with any is not what a real terminal would show.
  std::vector<std::string> unknown;
};

// Plays `output` on a terminal `columns` wide that keeps every row (no scrolling
// region). Knows what a line editor draws with on an ANSI terminal: printable
// characters (with insert mode; a UTF-8 character takes one column), CR, LF, BS, TAB and BEL, and
// the sequences ESC [ n A B C D G (cursor), K J (erase), P @ (delete and insert characters), 4h 4l.
Screen render(std::string_view output, int columns = 80);

// The rows joined with newlines, without the empty rows at the end.
std::string screen_text(const Screen& screen);

}  // namespace test_support
