// SPDX-License-Identifier: MIT
// Test support: runs a program with arguments, a given standard input, and its
// standard output and standard error collected apart (or together, as a screen shows
// them), and returns them with its exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct Streams {
  const char* stdin_path = nullptr;   // a file standard input is opened on instead of `input`
  bool close_stdin = false;           // standard input closed, and `input` not used
  const char* stdout_path = nullptr;  // a file standard output goes to instead (/dev/full)
  const char* stderr_path = nullptr;  // likewise for standard error
  bool join_stderr = false;           // standard error into the pipe of standard output
};

struct ProgramRun {
  std::string out;  // standard output (with standard error when joined)
  std::string err;
  int status = -1;  // the exit status, or -1 when it did not exit normally in time
};

// Closes `fd` when it is open, and marks it closed (-1).
void close_fd(int& fd);

// Runs `path` with `args` (not counting the program's name) and `input` as the whole
// of its standard input; a program still running after 20 seconds is killed.
ProgramRun run_program(const char* path, const std::vector<std::string>& args,
                       std::string_view input, const Streams& streams = {});

}  // namespace test_support
