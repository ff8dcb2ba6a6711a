#include "support/console_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

std::string capture_stdout(const std::function<void()>& action) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  const int saved = ::dup(STDOUT_FILENO);
  if (sink == nullptr || saved < 0 || ::dup2(::fileno(sink), STDOUT_FILENO) < 0) {
    ADD_FAILURE() << "cannot redirect standard output";
    return {};
  }
  action();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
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
  if (!written || std::freopen(path, "r", stdin) == nullptr) ADD_FAILURE() << "cannot feed stdin";
  ::unlink(path);
}

}  // namespace test_support
