// SPDX-License-Identifier: MIT
// Test support: running a program with its streams collected (see the header).
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

// Spawns a program with its standard streams on pipes, files or nothing, then feeds its input and
// collects its output in one poll loop that lasts until both output pipes have ended or the
// deadline passes. After a successful spawn the child is always waited for, and one that ran out
// the deadline is killed first.
extern char** environ;

namespace test_support {

// Setting the caller's variable to -1 makes a second call harmless and also takes the descriptor
// out of the poll set.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Reads what is there into `text`; closes `fd` at the end of the stream.
void drain(int& fd, std::string& text) {
  char chunk[65536];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got > 0) {
    // An interrupted read leaves fd open for the next round; any other error ends the stream just
    // as end of file does.
    text.append(chunk, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    close_fd(fd);
  }
}

}  // namespace

ProgramRun run_program(const char* path, const std::vector<std::string>& args,
                       std::string_view input, const Streams& streams) {
  signal(SIGPIPE, SIG_IGN);  // a program that ends early must not take the test with it
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec keeps these descriptors out of the program, while the dup2 copies made for it
  // survive. Otherwise it would hold the write end of its own input and never see that input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.close_stdin) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else if (streams.stdin_path != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.stdin_path, O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  }
  if (streams.stdout_path != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.stdout_path, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  }
  if (streams.stderr_path != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.stderr_path, O_WRONLY, 0);
  } else {
    // When joined, nothing writes to the err pipe, so from_err meets its end once the parent
    // closes err[1].
    posix_spawn_file_actions_adddup2(&actions, streams.join_stderr ? out[1] : err[1],
                                     STDERR_FILENO);
  }
  std::vector<char*> argv{const_cast<char*>(path)};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, path, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // A write end kept open here would stop from_out or from_err from ever reaching end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int to_child = in[1];
  int from_out = out[0];
  int from_err = err[0];
  if (!spawned) {
    close_fd(to_child);
    close_fd(from_out);
    close_fd(from_err);
    return {};
  }

  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  bool timed_out = false;
  if (streams.close_stdin || streams.stdin_path != nullptr) input = {};
  if (input.empty()) close_fd(to_child);
  while (from_out >= 0 || from_err >= 0) {
    // poll skips negative descriptors and reports no events for them, so closed streams need no
    // special case.
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because a negative timeout makes poll wait without limit.
    const int ready = poll(fds, 3, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = true;
      break;
    }
    // Any event counts, not just POLLIN: a hang-up without data must also lead to the read that
    // closes the descriptor.
    if (fds[0].revents != 0) drain(from_out, run.out);
    if (fds[1].revents != 0) drain(from_err, run.err);
    if (fds[2].revents != 0) {
      const ssize_t put = write(to_child, input.data(), input.size());
      // After a partial write the view keeps the rest: 60 bytes taken out of 100 leave 40 for the
      // next round.
      if (put > 0) input.remove_prefix(static_cast<std::size_t>(put));
      if ((put < 0 && errno != EINTR) || input.empty()) close_fd(to_child);
    }
  }
  close_fd(to_child);
  close_fd(from_out);
  close_fd(from_err);
  if (timed_out) kill(pid, SIGKILL);
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (!timed_out && WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  return run;
}

}  // namespace test_support
