#include "terminal/output.h"

#include "terminal/descriptor.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace terminal {
namespace {

// Whether a text for standard output or standard error failed to reach it, for the
// rest of the process, as a stream's error indicator would be.
bool standard_output_failed = false;
bool standard_error_failed = false;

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
  if (!write_pieces(stdout, STDOUT_FILENO, pieces)) standard_output_failed = true;
}

}  // namespace

void write_text(std::string_view text) noexcept {
  write_pieces(std::span(&text, 1));
}

void write_texts(std::initializer_list<std::string_view> pieces) noexcept {
  write_pieces(std::span(pieces.begin(), pieces.size()));
}

void write_line(std::string_view text) noexcept {
  write_texts({text, "\n"});
}

void write_error_texts(std::span<const std::string_view> pieces) noexcept {
  if (!write_pieces(stderr, STDERR_FILENO, pieces)) standard_error_failed = true;
}

void write_error_line(std::string_view text) noexcept {
  const std::string_view pieces[] = {text, "\n"};
  write_error_texts(pieces);
}

bool output_failed() noexcept {
  return standard_output_failed || standard_error_failed || std::ferror(stderr) != 0;
}

}  // namespace terminal
