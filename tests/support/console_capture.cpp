// SPDX-License-Identifier: MIT
// Test support: kit routines run against the real standard streams (see the header).
#include "support/console_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

namespace {

// Runs an action with one standard descriptor pointed at a temporary file, or reopens stdin on a
// file holding given text. Both captures share one helper and differ only in the descriptor.
// Because the swap is made with dup2, writes that bypass stdio are collected too.
std::string capture(int fd, const std::function<void()>& action) {
  // Text buffered earlier must reach its old destination now, or it would turn up in the captured
  // string.
  std::fflush(stdout);
  std::fflush(stderr);
  std::FILE* sink = std::tmpfile();
  const int saved = ::dup(fd);
  if (sink == nullptr || saved < 0 || ::dup2(::fileno(sink), fd) < 0) {
    ADD_FAILURE() << "cannot redirect file descriptor " << fd;
    return {};
  }
  action();
  // What the action left in stdio's buffers has to go out before fd is put back.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(saved, fd);
  ::close(saved);

  std::string written;
  std::rewind(sink);
  char chunk[256];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, sink)) > 0;) {
    written.append(chunk, got);
  }
  std::fclose(sink);
  return written;
}

}  // namespace

std::string capture_stdout(const std::function<void()>& action) {
  return capture(STDOUT_FILENO, action);
}

std::string capture_stderr(const std::function<void()>& action) {
  return capture(STDERR_FILENO, action);
}

void feed_stdin(std::string_view input) {
  char path[] = "/tmp/dialog_stdin_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    ADD_FAILURE() << "cannot create the input file";
    return;
  }
  const bool written =
      ::write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(fd);
  // The stream holds the file open, so its name can be unlinked afterwards.
  if (!written || std::freopen(path, "r", stdin) == nullptr) ADD_FAILURE() << "cannot feed stdin";
  ::unlink(path);
}

}  // namespace test_support
