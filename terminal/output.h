// SPDX-License-Identifier: MIT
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

// Gathers what the writing calls send to standard output, from its making to its
// end, into writes of up to kGatheredSize bytes: for a long text made piece by
// piece, such as a chart of thousands of rows, which would otherwise cost one system
// call a piece. The gathered text is written whenever the room is full, before a
// line is read (so that a prompt is on the screen before its reply is read), before
// anything is written to standard error (so that the two keep their order on one
// screen) and at the end of the gathering; only then can output_failed() tell
// whether it arrived. Gatherings do not nest: an inner one leaves the outer one on.
class GatheredOutput {
 public:
  GatheredOutput() noexcept;
  ~GatheredOutput();
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

 private:
  bool outermost_;
};
inline constexpr std::size_t kGatheredSize = 64 * 1024;

// Writes whatever is gathered now; nothing when nothing is.
void flush_output() noexcept;

// Writes the text as it stands; a '%' in it is never interpreted.
void write_text(std::string_view text) noexcept;

// Writes the pieces one after another, as one text.
void write_texts(std::initializer_list<std::string_view> pieces) noexcept;

// The same for pieces gathered at hand.
void write_texts(std::span<const std::string_view> pieces) noexcept;

// Writes the text, then a newline.
void write_line(std::string_view text) noexcept;

// Writes the pieces one after another, as one text, to standard error: messages and
// errors, kept out of what a script reads from standard output. Written at once, as
// texts for standard output are.
void write_error_texts(std::span<const std::string_view> pieces) noexcept;

// Writes the text, then a newline, to standard error.
void write_error_line(std::string_view text) noexcept;

// A text as a message quotes it: between single quotes, and on one line whatever it
// holds, so that a reply or an argument never breaks a message or sends the terminal
// a control sequence, and never looks like what it is not. Control characters, DEL,
// the C1 controls and bytes that are no part of a well-formed UTF-8 character (RFC
// 3629: no overlong forms, no surrogates, nothing past U+10FFFF) are escaped: \t \n
// \r as such, the others as \xHH, byte by byte. Characters that show as nothing or
// as a blank, and those that look like an ASCII character of a number (the minus
// sign, dashes, full-width digits and signs), are shown in angle brackets by name
// ("<no-break space>", "<byte-order mark>", "<minus sign>") or by code
// ("<U+200E>"). Of a text longer than kQuotedLongest bytes the first kQuotedLongest
// are quoted, followed by "..." inside the quotes.
inline constexpr std::size_t kQuotedLongest = 256;
// The most a byte of the text takes in the quote: a two-byte character's name.
inline constexpr std::size_t kQuotedMostPerByte = 8;

struct QuotedText {
  char text[2 + kQuotedMostPerByte * kQuotedLongest + 3];
  std::size_t size = 0;

  std::string_view view() const noexcept { return {text, size}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: a text
};

QuotedText quoted(std::string_view text) noexcept;

// Whether the text is UTF-8 throughout, by the rule quoted() escapes bytes by.
bool is_utf8(std::string_view text) noexcept;

// Whether any text written so far (gathered text once it is written) failed to reach standard
// output or standard error (a full disk, a broken device), so that a program never reports success
// for output that was lost.
bool output_failed() noexcept;

}  // namespace terminal
