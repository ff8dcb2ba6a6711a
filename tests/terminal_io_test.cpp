// SPDX-License-Identifier: MIT
// The console's reads and writes through a signal that interrupts them and through
// descriptors some other program left non-blocking: nothing is lost, and neither is
// taken for a lost input or a lost output.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "terminal/line_input.h"
#include "terminal/output.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> signals_caught{0};

void count_signal(int) {
  ++signals_caught;
}

// A handler installed without SA_RESTART, as a program with a signal of its own may
// have one: a system call the signal interrupts fails with EINTR.
void catch_without_restart(int signal_number) {
  struct sigaction action {};
  action.sa_handler = count_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ASSERT_EQ(sigaction(signal_number, &action, nullptr), 0);
}

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

void make_non_blocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}

// Standard input read from the pipe's read end, as the program's own.
void read_standard_input_from(int fd) {
  ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
  std::clearerr(stdin);
  terminal::restart_input();
}

TEST(ConsoleReads, ASignalDuringABlockedReadLosesNothing) {
  catch_without_restart(SIGUSR1);
  Pipe pipe;
  read_standard_input_from(pipe.read_end);
  const pthread_t reader = ::pthread_self();
  std::thread typist([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(20ms);
      ::pthread_kill(reader, SIGUSR1);
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(::write(pipe.write_end, "42\n", 3), 3);
  });
  char buffer[16];
  const terminal::LineRead read = terminal::read_line(buffer);
  typist.join();
  EXPECT_EQ(signals_caught, 5);
  EXPECT_TRUE(read.got_line);
  EXPECT_STREQ(buffer, "42");
  EXPECT_FALSE(terminal::input_lost());
}

TEST(ConsoleReads, ANonBlockingInputIsWaitedFor) {
  Pipe pipe;
  make_non_blocking(pipe.read_end);
  read_standard_input_from(pipe.read_end);
  std::thread typist([&] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(::write(pipe.write_end, "4", 1), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(::write(pipe.write_end, "2\n7\n", 4), 4);
    ::close(pipe.write_end);
    pipe.write_end = -1;
  });
  char buffer[16];
  const terminal::LineRead first = terminal::read_line(buffer);
  EXPECT_TRUE(first.got_line);
  EXPECT_STREQ(buffer, "42");
  const terminal::LineRead second = terminal::read_line(buffer);
  EXPECT_TRUE(second.got_line);
  EXPECT_STREQ(buffer, "7");
  typist.join();
  const terminal::LineRead end = terminal::read_line(buffer);  // the end, not a lost input
  EXPECT_FALSE(end.got_line);
  EXPECT_FALSE(end.lost);
  EXPECT_FALSE(terminal::input_lost());
}

// Several pipefuls of text, every byte of it telling where it stands.
std::string long_text() {
  std::string text;
  for (int line = 0; text.size() < (std::size_t{1} << 20); ++line)
    text += "line " + std::to_string(line) + " of a long text\n";
  return text;
}

// Writes the text through `write` to `fd`, a non-blocking pipe whose reader starts
// late and reads in small pieces, and returns what the reader got.
template <class Write>
std::string written_to_a_slow_reader(int fd, Write write) {
  Pipe pipe;
  make_non_blocking(pipe.write_end);
  const int saved = ::dup(fd);
  EXPECT_EQ(::dup2(pipe.write_end, fd), fd);
  ::close(pipe.write_end);
  pipe.write_end = -1;
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(50ms);  // the pipe fills first
    char chunk[4096];
    for (ssize_t size; (size = ::read(pipe.read_end, chunk, sizeof chunk)) > 0;) {
      got.append(chunk, static_cast<std::size_t>(size));
      std::this_thread::sleep_for(100us);
    }
  });
  write();
  ::dup2(saved, fd);  // closes the pipe's last write end: the reader meets its end
  ::close(saved);
  reader.join();
  return got;
}

TEST(ConsoleWrites, ANonBlockingStandardOutputTakesEveryByte) {
  const std::string text = long_text();
  const std::string got = written_to_a_slow_reader(STDOUT_FILENO, [&] {
    terminal::write_texts({text, "and its end\n"});
  });
  EXPECT_TRUE(got == text + "and its end\n") << got.size() << " of " << text.size() + 12;
  EXPECT_FALSE(terminal::output_failed());
}

TEST(ConsoleWrites, ANonBlockingStandardErrorTakesEveryByte) {
  const std::string text = long_text();
  const std::string got = written_to_a_slow_reader(STDERR_FILENO, [&] {
    const std::string_view pieces[] = {text, "and its end\n"};
    terminal::write_error_texts(pieces);
  });
  EXPECT_TRUE(got == text + "and its end\n") << got.size() << " of " << text.size() + 12;
  EXPECT_FALSE(terminal::output_failed());
}

TEST(ConsoleWrites, ASignalDuringABlockedWriteLosesNothing) {
  catch_without_restart(SIGUSR1);
  const std::string text = long_text();
  const pthread_t writer = ::pthread_self();
  std::thread signaller([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(10ms);
      ::pthread_kill(writer, SIGUSR1);
    }
  });
  Pipe pipe;
  const int saved = ::dup(STDOUT_FILENO);
  ASSERT_EQ(::dup2(pipe.write_end, STDOUT_FILENO), STDOUT_FILENO);
  ::close(pipe.write_end);
  pipe.write_end = -1;
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(100ms);  // blocked on a full pipe while the signals come
    char chunk[4096];
    for (ssize_t size; (size = ::read(pipe.read_end, chunk, sizeof chunk)) > 0;)
      got.append(chunk, static_cast<std::size_t>(size));
  });
  terminal::write_text(text);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  reader.join();
  signaller.join();
  EXPECT_TRUE(got == text) << got.size() << " of " << text.size();
  EXPECT_FALSE(terminal::output_failed());
}

}  // namespace
