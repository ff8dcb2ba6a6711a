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
// none: a stray continuation byte, a lead byte without its continuations, and the
// forms RFC 3629 rules out by the range of the second byte (overlong spellings after
// E0 and F0, the surrogates after ED, code points past U+10FFFF after F4).
std::size_t utf8_length(std::string_view text) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char second_least = 0x80;
  unsigned char second_most = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (lead == 0xe0) second_least = 0xa0;
  if (lead == 0xed) second_most = 0x9f;
  if (lead == 0xf0) second_least = 0x90;
  if (lead == 0xf4) second_most = 0x8f;
  if (length == 0 || text.size() < length) return 0;
  if (byte(1) < second_least || byte(1) > second_most) return 0;
  for (std::size_t i = 2; i < length; ++i) {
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

// The code point of a well-formed UTF-8 character of two to four bytes.
char32_t code_point(std::string_view character) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
  const std::size_t length = character.size();
  char32_t point = byte(0) & (0xff >> (length + 1));
  for (std::size_t i = 1; i < length; ++i)
    point = (point << 6) | (byte(i) & 0x3f);
  return point;
}

// Characters that show as nothing, as a blank, or as an ASCII character they are not,
// so that a reply quoted with them would look like one the reader takes. They are
// shown by name where a machinist meets them (pasted from a document, a file saved
// with a byte-order mark), by their code otherwise.
struct NamedCharacter {
  char32_t point;
  std::string_view name;
};
constexpr NamedCharacter kNamedCharacters[] = {
    {0x00a0, "no-break space"}, {0x00ad, "soft hyphen"},      {0x2007, "figure space"},
    {0x2009, "thin space"},     {0x200b, "zero-width space"}, {0x202f, "narrow no-break space"},
    {0x2060, "word joiner"},    {0xfeff, "byte-order mark"},  {0x2212, "minus sign"},
    {0x2013, "en dash"},        {0x2014, "em dash"},          {0x3000, "ideographic space"},
};

bool is_unseen_or_look_alike(char32_t point) noexcept {
  const auto in = [point](char32_t first, char32_t last) {
    return point >= first && point <= last;
  };
  return in(0x00a0, 0x00a0) || in(0x00ad, 0x00ad) || in(0x034f, 0x034f) || in(0x061c, 0x061c) ||
         in(0x0660, 0x0669) || in(0x066b, 0x066c) || in(0x06f0, 0x06f9) || in(0x115f, 0x1160) ||
         in(0x17b4, 0x17b5) || in(0x180e, 0x180e) || in(0x2000, 0x2015) || in(0x2024, 0x2024) ||
         in(0x2028, 0x202f) || in(0x205f, 0x206f) || in(0x2212, 0x2212) || in(0x2215, 0x2215) ||
         in(0x3000, 0x3000) || in(0x3164, 0x3164) || in(0xfe00, 0xfe0f) || in(0xfe63, 0xfe63) ||
         in(0xfeff, 0xfeff) || in(0xff01, 0xff5e) || in(0xffa0, 0xffa0) || in(0xfff9, 0xfffb) ||
         in(0xe0000, 0xe0fff);
}

// "<no-break space>", "<U+200E>": what stands in a quote for such a character.
template <class Put>
void put_character_name(char32_t point, const Put& put) noexcept {
  put('<');
  for (const NamedCharacter& named : kNamedCharacters) {
    if (named.point == point) {
      for (const char c : named.name)
        put(c);
      put('>');
      return;
    }
  }
  put('U');
  put('+');
  int digits = 4;
  while (digits < 6 && (point >> (4 * digits)) != 0)
    ++digits;
  for (int i = digits - 1; i >= 0; --i)
    put("0123456789ABCDEF"[(point >> (4 * i)) & 15]);
  put('>');
}

// A name in angle brackets takes at most as many bytes per byte of its character as
// the quote has room for: the shortest such character has two bytes.
static_assert([] {
  for (const NamedCharacter& named : kNamedCharacters) {
    const std::size_t bytes = named.point < 0x800 ? 2 : 3;
    if (named.name.size() + 2 > kQuotedMostPerByte * bytes) return false;
  }
  return std::string_view("<U+10FFFF>").size() <= kQuotedMostPerByte * 4;
}());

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
      if (length > 1 && is_unseen_or_look_alike(code_point(character))) {
        put_character_name(code_point(character), put);
        continue;
      }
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
      const auto value = static_cast<unsigned char>(c);
      put('x');
      constexpr std::string_view kHex = "0123456789abcdef";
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
