// The calculator as the shop runs it: the real executable, its standard input and
// output on pipes or on a pseudo-terminal, and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/run_program.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kCollet = COLLET_EXE;

// How long the driver waits for the program to write something it expects. Generous:
// it only decides how soon a program that waits for a reply it was never asked for
// makes the test fail instead of hanging.
constexpr int kPatienceMs = 5000;

// One running calculator. `to_child` and `from_child` are the two ends of its standard
// input and output; on a terminal they are the same descriptor, the pty's master side.
struct Child {
  pid_t pid = -1;
  int to_child = -1;
  int from_child = -1;
  std::string output;  // everything it has written so far
};

struct Outcome {
  std::string output;
  int status = -1;  // the exit status, or -1 when it did not exit normally
};

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Standard input and output on pipes, as when answers are piped in.
Child start_on_pipes() {
  signal(SIGPIPE, SIG_IGN);  // a child that ends early must not take the test with it
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char* const argv[] = {const_cast<char*>(kCollet), nullptr};
  Child child;
  if (posix_spawn(&child.pid, kCollet, &actions, nullptr, argv, environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  child.to_child = in[1];
  child.from_child = out[0];
  return child;
}

// Standard input and output on a terminal, as when a machinist types the answers. The
// terminal echoes what is typed and writes every newline as "\r\n".
Child start_on_terminal() {
  signal(SIGPIPE, SIG_IGN);
  Child child;
  int master = -1;
  child.pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (child.pid == 0) {
    execl(kCollet, kCollet, static_cast<char*>(nullptr));
    _exit(127);
  }
  child.to_child = master;
  child.from_child = master;
  return child;
}

// Reads what the child writes until `done` holds for the output, or the output ends
// (true), or nothing comes for kPatienceMs (false).
template <class Done>
bool read_until(Child& child, Done done) {
  char chunk[4096];
  while (!done(child.output)) {
    pollfd waiting{.fd = child.from_child, .events = POLLIN, .revents = 0};
    const int ready = poll(&waiting, 1, kPatienceMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(child.from_child, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;  // end of the output (a pty's master reports EIO)
    child.output.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

bool read_to_end(Child& child) {
  return read_until(child, [](const std::string&) { return false; });
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Collects the exit status; a child that is still running after the test gave up on
// it is killed first.
Outcome finish(Child& child, bool ended) {
  close_fd(child.to_child);
  if (child.from_child != child.to_child) close_fd(child.from_child);
  child.from_child = -1;
  if (!ended) kill(child.pid, SIGKILL);
  int wait_status = 0;
  while (waitpid(child.pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  Outcome outcome{std::move(child.output), -1};
  if (ended && WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
  return outcome;
}

// All the answers written at once into the pipe, which is then closed. Standard error
// shares the pipe, as both share a screen: messages stand where they always stood.
Outcome run_piped(std::string_view input) {
  test_support::ProgramRun run =
      test_support::run_program(kCollet, {}, input, {.join_stderr = true});
  return {std::move(run.out), run.status};
}

// Writes each reply, with its Enter, only once that reply's prompt is on the screen:
// a prompt still held in the program's buffer while it waits makes the run time out.
Outcome converse(Child child, std::initializer_list<std::string_view> replies) {
  if (child.pid < 0) return {};
  std::size_t prompts = 0;
  for (const std::string_view reply : replies) {
    ++prompts;
    const bool prompted = read_until(
        child, [prompts](const std::string& out) { return count_of(out, "] ? ") >= prompts; });
    if (!prompted || count_of(child.output, "] ? ") < prompts) {
      ADD_FAILURE() << "no prompt " << prompts << " after:\n" << child.output;
      return finish(child, false);
    }
    write_all(child.to_child, std::string(reply) + "\n");
  }
  const bool ended = read_to_end(child);
  EXPECT_TRUE(ended) << "the program did not end after its last reply";
  return finish(child, ended);
}

std::string terminal_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines)
    text.append(line).append("\r\n");
  return text;
}

constexpr std::string_view kPipedPrompts =
    "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
    "Number of stock polygon sides [6] ? "
    "Stock across flats dimension [0.1875 in] ? "
    "Collet slot width [0.045 in] ? ";

TEST(ColletOnATerminal, EveryReplyEmptyShowsTheDefaultsConsole) {
  const Outcome run = converse(start_on_terminal(), {"", "", ""});
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            "Number of stock polygon sides [6] ? ",
                            "Stock across flats dimension [0.1875 in] ? ",
                            "Collet slot width [0.045 in] ? ",
                            "",
                            "Required collet bore diameter = 0.1958 in",
                        }));
  EXPECT_EQ(run.status, 0);
}

TEST(ColletOnATerminal, TypedRepliesStandAfterTheirPrompts) {
  const Outcome run = converse(start_on_terminal(), {"8", "1", "0.1"});
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            "Number of stock polygon sides [6] ? 8",
                            "Stock across flats dimension [0.1875 in] ? 1",
                            "Collet slot width [0.045 in] ? 0.1",
                            "",
                            "Required collet bore diameter = 1.0458 in",
                        }));
  EXPECT_EQ(run.status, 0);
}

TEST(ColletOnPipes, ADriverAnswersEachPromptOnceItIsWritten) {
  // Nothing is echoed into a pipe: the prompts stand on one line.
  const Outcome run = converse(start_on_pipes(), {"8", "1", "0.1"});
  EXPECT_EQ(run.output,
            std::string(kPipedPrompts) + "\nRequired collet bore diameter = 1.0458 in\n");
  EXPECT_EQ(run.status, 0);
}

TEST(ColletOnPipes, EmptyInputFromTheStartTakesEveryDefault) {
  const Outcome run = run_piped("");
  EXPECT_EQ(run.output,
            std::string(kPipedPrompts) + "\nRequired collet bore diameter = 0.1958 in\n");
  EXPECT_EQ(run.status, 0);
}

struct PipedCase {
  std::string_view input;
  std::string_view last_line;  // the result line, or the message that replaces it
  int status;
};

void PrintTo(const PipedCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

constexpr std::string_view kZeroSides = "No bore diameter: the number of sides must not be 0.";
constexpr std::string_view kNoFinite = "No bore diameter: these dimensions give no finite result.";

class ColletPipedAnswers : public testing::TestWithParam<PipedCase> {};

TEST_P(ColletPipedAnswers, EndWithTheirResultOrMessage) {
  const PipedCase c = GetParam();
  const Outcome run = run_piped(c.input);
  const std::string expected = std::string(kPipedPrompts) + "\n" + std::string(c.last_line) + "\n";
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    ShopFigures, ColletPipedAnswers,
    testing::Values(
        PipedCase{"\n\n\n", "Required collet bore diameter = 0.1958 in", 0},
        PipedCase{"8\n1\n0.1\n", "Required collet bore diameter = 1.0458 in", 0},
        PipedCase{"6.5\n\n\n", "Required collet bore diameter = 0.1958 in", 0},    // read as 6
        PipedCase{"abc\n\n\n", "Required collet bore diameter = 0.1958 in", 0},    // default
        PipedCase{"70000\n\n\n", "Required collet bore diameter = 0.1958 in", 0},  // default
        PipedCase{"-6\n\n\n", "Required collet bore diameter = 0.2466 in", 0},
        PipedCase{"6\n3/16\n0.045\n", "Required collet bore diameter = 0.1958 in", 0},
        PipedCase{"4\r\n1\r\n0\r\n", "Required collet bore diameter = 1.4142 in", 0},
        // 0.03125 exactly: the tie at the fifth decimal goes away from zero.
        PipedCase{"1\n0.03125\n0\n", "Required collet bore diameter = 0.0313 in", 0},
        PipedCase{"0\n\n\n", kZeroSides, 1}, PipedCase{"6\n1e200\n0\n", kNoFinite, 1},
        PipedCase{"\ninf\n\n", kNoFinite, 1}, PipedCase{"\n\nnan\n", kNoFinite, 1}));

// A file that holds `text`, removed with the test.
class InputFile {
 public:
  explicit InputFile(std::string_view text) {
    const int fd = mkstemp(path_);
    EXPECT_GE(fd, 0);
    if (fd < 0) return;
    write_all(fd, text);
    close(fd);
  }
  ~InputFile() { unlink(path_); }
  const char* path() const { return path_; }

 private:
  char path_[32] = "/tmp/collet_input_XXXXXX";
};

const std::string kTwoMiBLine = std::string(2 << 20, '7') + "\n";

// An input that fails, or a line that never ends, takes the defaults for every question
// still to come, like the end of the input; but the run ends with the status of a lost
// input, not with that of a result.
TEST(ColletWithALostInput, TakesTheDefaultsAndSaysTheInputWasLost) {
  const InputFile long_line(kTwoMiBLine + "4\n1\n0\n");  // the answers after it are not read
  const std::string defaults_result =
      std::string(kPipedPrompts) + "\nRequired collet bore diameter = 0.1958 in\n";
  struct LostCase {
    const char* what;
    test_support::Streams streams;
  };
  for (const LostCase& c : {LostCase{"a directory", {.stdin_path = "/"}},
                            {"closed", {.close_stdin = true}},
                            {"/dev/zero", {.stdin_path = "/dev/zero"}},
                            {"one 2 MiB line", {.stdin_path = long_line.path()}}}) {
    SCOPED_TRACE(c.what);
    const test_support::ProgramRun run = test_support::run_program(kCollet, {}, "", c.streams);
    EXPECT_EQ(run.out, defaults_result);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 3);
  }
}

TEST(ColletWithALostInput, ALostInputWinsOverAMissingDiameter) {
  const InputFile zero_then_long_line("0\n" + kTwoMiBLine);
  const test_support::ProgramRun run = test_support::run_program(
      kCollet, {}, "", {.stdin_path = zero_then_long_line.path(), .join_stderr = true});
  EXPECT_EQ(run.out, std::string(kPipedPrompts) + "\n" + std::string(kZeroSides) + "\n");
  EXPECT_EQ(run.status, 3);
}

TEST(ColletOnAFullDisk, DoesNotReportAResultNobodyGot) {
  // Standard output on /dev/full: every write fails, so no result line is written and
  // the run must not end with the status that says it was. The message of a job
  // without a diameter goes to standard error, but the prompts were lost all the same.
  // A lost output wins over every other status, a lost input's too.
  const InputFile long_line(kTwoMiBLine);
  struct FullDiskCase {
    std::string_view input;
    const char* stdin_path;  // instead of `input`
  };
  for (const FullDiskCase& c :
       {FullDiskCase{"", nullptr}, {"0\n", nullptr}, {"", "/"}, {"", long_line.path()}}) {
    SCOPED_TRACE(c.stdin_path != nullptr ? c.stdin_path : c.input);
    const test_support::ProgramRun run = test_support::run_program(
        kCollet, {}, c.input, {.stdin_path = c.stdin_path, .stdout_path = "/dev/full"});
    EXPECT_EQ(run.status, 2);
  }
}

TEST(ColletOnPipes, TwoSidesWriteEveryIntegerDigitOfAHugeDiameter) {
  const Outcome run = run_piped("2\n");
  EXPECT_EQ(run.status, 0);
  // Fixed notation, four decimals, no exponent; a number is written to 16 significant
  // digits, so the last two of the four decimals of a 14-digit diameter are zeros.
  const std::regex result_line("\nRequired collet bore diameter = ([0-9]{14}\\.[0-9]{2}00) in\n$");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.output, match, result_line)) << run.output;
  const std::string digits = match[1];
  const double diameter = std::strtod(digits.c_str(), nullptr);
  // The closed form in plain double, with the shop's degree factor: the cosine of the
  // 90 degrees it gives is about -3.49e-15 instead of 0.
  const double t = 90.0 * 0.017453292519943334;
  const double expected =
      2 * std::hypot(0.045 / 2, (0.1875 / 2 - (0.045 / 2) * std::sin(t)) / std::cos(t));
  EXPECT_NEAR(diameter, expected, 1e-14 * expected);
  EXPECT_NEAR(diameter, 4.08e13, 0.005e13);
}

// What the system is asked to write, as strace logs it: the heading, each prompt line
// and the result line in one write each, so that a prompt never reaches a pipe or a
// terminal in pieces.
TEST(ColletOnPipes, WritesEachLineOfTheDialogInOneWrite) {
  const std::string log = testing::TempDir() + "collet_writes.log";
  const std::string command = "printf '8\\n1\\n0.1\\n' | strace -o '" + log +
                              "' -e trace=write -e signal=none -s 200 '" + kCollet +
                              "' | cat >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::ifstream calls(log);
  std::vector<std::string> written;
  for (std::string line; std::getline(calls, line);) {
    if (line.starts_with("write(1, ")) written.push_back(line);
  }
  std::remove(log.c_str());
  // strace writes a newline as \n and ends the line with the byte count.
  const auto call = [](std::string_view text) {
    std::string escaped;
    for (const char c : text)
      escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    const std::string count = std::to_string(text.size());
    return "write(1, \"" + escaped + "\", " + count + ") = " + count;
  };
  EXPECT_EQ(written, (std::vector<std::string>{
                         call("\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"),
                         call("Number of stock polygon sides [6] ? "),
                         call("Stock across flats dimension [0.1875 in] ? "),
                         call("Collet slot width [0.045 in] ? "),
                         call("\nRequired collet bore diameter = 1.0458 in\n"),
                     }));
}

}  // namespace
