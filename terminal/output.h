// Console output: every writing call leaves its text on the screen when it returns,
// so a prompt without a newline is visible before the reply is read, also when the
// program is driven through pipes. A call hands the system its whole text at once,
// in one write, never piece by piece; text that the calling program left in the C
// library's standard output buffer is written before it, in its order. A write that a
// signal interrupts is made again, and a descriptor left non-blocking is waited for
// until it takes the text: neither loses any of it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace terminal {

// Writes the text as it stands; a '%' in it is never interpreted.
void write_text(std::string_view text) noexcept;

// Writes the pieces one after another, as one text.
void write_texts(std::initializer_list<std::string_view> pieces) noexcept;

// Writes the text, then a newline.
void write_line(std::string_view text) noexcept;

// Writes the pieces one after another, as one text, to standard error: messages and
// errors, kept out of what a script reads from standard output. Written at once, as
// texts for standard output are.
void write_error_texts(std::span<const std::string_view> pieces) noexcept;

// Writes the text, then a newline, to standard error.
void write_error_line(std::string_view text) noexcept;

// Whether any text written so far failed to reach standard output or standard error
// (a full disk, a broken device), so that a program never reports success for output
// that was lost.
bool output_failed() noexcept;

}  // namespace terminal
