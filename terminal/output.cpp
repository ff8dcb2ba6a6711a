// SPDX-License-Identifier: MIT
// Console output: each text to standard output in one write, or gathered into large ones.
#include "terminal/output.h"

#include "terminal/console.h"
#include "terminal/descriptor.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace terminal {
namespace {

// Hands the pieces to the system as one text: one writev on `fd`, repeated only for
// what a partial write, a signal or a descriptor that is not ready leaves (a
// non-blocking one is waited for). Standard output and error are written directly,
// not through the C library's streams, so that nothing waits in a buffer and no
// buffer is set up for a run of a few lines. What a calling program printed through
// the stream before is flushed first, so that its text and ours keep their order (a
// flush of an empty buffer makes no system call). False when the text was lost.
bool write_pieces(std::FILE* stream, int fd, std::span<const std::string_view> pieces) noexcept {
  bool written_whole = std::fflush(stream) == 0;
  constexpr std::size_t kPiecesAtOnce = 16;
  while (!pieces.empty()) {
    std::array<iovec, kPiecesAtOnce> vector;
    std::size_t count = 0;
    for (; count < vector.size() && count < pieces.size(); ++count) {
      vector[count] = {const_cast<char*>(pieces[count].data()), pieces[count].size()};
    }
    pieces = pieces.subspan(count);
    iovec* next = vector.data();
    std::size_t left = count;
    while (left > 0) {
      const ssize_t written = ::writev(fd, next, static_cast<int>(left));
      if (written < 0) {
        if (detail::retry_after(errno, fd, POLLOUT)) continue;
        return false;
      }
      // Past what was written: whole pieces, then the start of the next one.
      auto done = static_cast<std::size_t>(written);
      for (; left > 0 && done >= next->iov_len; --left, ++next)
        done -= next->iov_len;
      if (left > 0) {
        next->iov_base = static_cast<char*>(next->iov_base) + done;
        next->iov_len -= done;
      }
    }
  }
  return written_whole;
}

void write_pieces(std::span<const std::string_view> pieces) noexcept {
  if (!write_pieces(stdout, STDOUT_FILENO, pieces)) console().output.standard_output_failed = true;
}

// Gathered text (the Console's) is handed to write_pieces whole.
void write_gathered() noexcept {
  Console::Output& output = console().output;
  if (output.gathered == 0) return;
  const std::string_view text(output.text.data(), output.gathered);
  output.gathered = 0;
  write_pieces(std::span(&text, 1));
}

// The pieces gathered, or written at once when no gathering is on. A piece that
// does not fit the room left is written after what is gathered, gathered afresh
// when it is shorter than the room, else written on its own.
void put_pieces(std::span<const std::string_view> pieces) noexcept {
  Console::Output& output = console().output;
  if (!output.gathering) return write_pieces(pieces);
  for (const std::string_view piece : pieces) {
    if (piece.size() > output.text.size() - output.gathered) {
      write_gathered();
      if (piece.size() >= output.text.size()) {
        write_pieces(std::span(&piece, 1));
        continue;
      }
    }
    std::copy(piece.begin(), piece.end(),
              output.text.begin() + static_cast<std::ptrdiff_t>(output.gathered));
    output.gathered += piece.size();
  }
}

}  // namespace

GatheredOutput::GatheredOutput() noexcept : outermost_(!console().output.gathering) {
  console().output.gathering = true;
}

GatheredOutput::~GatheredOutput() {
  if (!outermost_) return;
  write_gathered();
  console().output.gathering = false;
}

void flush_output() noexcept {
  write_gathered();
}

void write_text(std::string_view text) noexcept {
  put_pieces(std::span(&text, 1));
}

void write_texts(std::initializer_list<std::string_view> pieces) noexcept {
  put_pieces(std::span(pieces.begin(), pieces.size()));
}

void write_texts(std::span<const std::string_view> pieces) noexcept {
  put_pieces(pieces);
}

void write_line(std::string_view text) noexcept {
  write_texts({text, "\n"});
}

void write_error_texts(std::span<const std::string_view> pieces) noexcept {
  write_gathered();
  if (!write_pieces(stderr, STDERR_FILENO, pieces)) console().output.standard_error_failed = true;
}

void write_error_line(std::string_view text) noexcept {
  const std::string_view pieces[] = {text, "\n"};
  write_error_texts(pieces);
}

bool output_failed() noexcept {
  const Console::Output& output = console().output;
  return output.standard_output_failed || output.standard_error_failed || std::ferror(stderr) != 0;
}

namespace {

// The length of the UTF-8 character at the front of `text`, 0 when it starts with
// none (a stray continuation byte, a lead byte without its continuations).
std::size_t utf8_length(std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  return length;
}

bool is_control(std::string_view character) noexcept {
  const auto lead = static_cast<unsigned char>(character.front());
  if (character.size() == 1) return lead < 0x20 || lead == 0x7f;
  // U+0080 to U+009F, the C1 controls.
  return character.size() == 2 && lead == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
}

}  // namespace

bool is_utf8(std::string_view text) noexcept {
  while (!text.empty()) {
    const std::size_t length = utf8_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

QuotedText quoted(std::string_view text) noexcept {
  QuotedText out;
  const auto put = [&](char c) { out.text[out.size++] = c; };
  const bool shortened = text.size() > kQuotedLongest;
  if (shortened) text = text.substr(0, kQuotedLongest);
  put('\'');
  while (!text.empty()) {
    const std::size_t length = utf8_length(text);
    const std::string_view character = text.substr(0, length == 0 ? 1 : length);
    text.remove_prefix(character.size());
    if (length != 0 && !is_control(character)) {
      for (const char c : character)
        put(c);
      continue;
    }
    for (const char c : character) {
      put('\\');
      if (c == '\t' || c == '\n' || c == '\r') {
        put(c == '\t' ? 't' : c == '\n' ? 'n' : 'r');
        continue;
      }
      constexpr std::string_view kHex = "0123456789abcdef";
      const auto value = static_cast<unsigned char>(c);
      put('x');
      put(kHex[value >> 4]);
      put(kHex[value & 15]);
    }
  }
  if (shortened) {
    for (const char c : std::string_view("..."))
      put(c);
  }
  put('\'');
  return out;
}

}  // namespace terminal
