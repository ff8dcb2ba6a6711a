// SPDX-License-Identifier: MIT
// The calculator as the shop runs it: the real executable, its standard input and
// output on pipes or on a pseudo-terminal, and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/closed_form_bore.h"
#include "support/run_program.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/terminal_screen.h"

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
  // A line editor reads the replies: keys are typed only once it has taken the
  // terminal over from the line discipline, which would otherwise echo and edit them.
  bool editor = false;
};

struct Outcome {
  std::string output;
  int status = -1;  // the exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
};

using test_support::close_fd;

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

// Variables set for one run, beside TERM and LC_CTYPE.
using Environment = std::vector<std::pair<const char*, std::string>>;

// Standard input and output on a terminal 80 columns wide, as when a machinist types
// the answers, with TERM set to `term` (unset when empty). The terminal echoes what is
// typed and writes every newline as "\r\n". Replies are kept for this run only, unless
// `environment` asks for more.
Child start_on_terminal(const std::string& term, const char* program = kCollet,
                        const char* ctype = nullptr, const char* option = nullptr,
                        const Environment& environment = {}) {
  signal(SIGPIPE, SIG_IGN);
  Child child;
  int master = -1;
  winsize size{.ws_row = 24, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
  child.pid = forkpty(&master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    if (term.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", term.c_str(), 1);
    }
    // The character handling: LC_CTYPE as given, or nothing set at all.
    unsetenv("LC_ALL");
    unsetenv("LANG");
    if (ctype != nullptr) {
      setenv("LC_CTYPE", ctype, 1);
    } else {
      unsetenv("LC_CTYPE");
    }
    unsetenv("COLLET_HISTORY");
    for (const auto& [name, value] : environment)
      setenv(name, value.c_str(), 1);
    execl(program, program, option, static_cast<char*>(nullptr));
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
  Outcome outcome{std::move(child.output), -1, 0};
  if (ended && WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
  if (ended && WIFSIGNALED(wait_status)) outcome.signal = WTERMSIG(wait_status);
  return outcome;
}

// All the answers written at once into the pipe, which is then closed. Standard error
// shares the pipe, as both share a screen: messages stand where they always stood.
Outcome run_piped(std::string_view input) {
  test_support::ProgramRun run =
      test_support::run_program(kCollet, {}, input, {.join_stderr = true});
  return {std::move(run.out), run.status};
}

// The prompts on the screen, each ending in "? ". Counted on the screen as a terminal
// shows it: a line editor may draw a prompt again over itself, or draw a prompt that
// wraps in two pieces.
std::size_t prompts_shown(const std::string& output) {
  return count_of(test_support::screen_text(test_support::render(output)), "?");
}

// Whether the `prompts`-th prompt is on the screen and, where a line editor reads the
// reply, the editor has the terminal in its own mode.
bool prompted(Child& child, std::size_t prompts) {
  const bool shown = read_until(
      child, [prompts](const std::string& out) { return prompts_shown(out) >= prompts; });
  if (!shown || prompts_shown(child.output) < prompts) return false;
  for (int waited_ms = 0; child.editor; ++waited_ms) {
    termios mode{};
    if (tcgetattr(child.to_child, &mode) != 0 || waited_ms > kPatienceMs) return false;
    if ((mode.c_lflag & ICANON) == 0) break;
    usleep(1000);
  }
  return true;
}

// The keys typed at one prompt (a reply and its Enter, or Ctrl-D), and whether the
// line editor reads them.
struct Typed {
  std::string keys;
  bool edited;
};

// Types at each prompt only once it is on the screen: a prompt still held in the
// program's buffer while it waits makes the run time out.
Outcome answer(Child child, const std::vector<Typed>& replies) {
  if (child.pid < 0) return {};
  std::size_t prompts = 0;
  for (const Typed& reply : replies) {
    child.editor = reply.edited;
    if (!prompted(child, ++prompts)) {
      ADD_FAILURE() << "no prompt " << prompts << " after:\n" << child.output;
      return finish(child, false);
    }
    write_all(child.to_child, reply.keys);
  }
  const bool ended = read_to_end(child);
  EXPECT_TRUE(ended) << "the program did not end after its last reply";
  return finish(child, ended);
}

// Each reply with its Enter, all read as the child's first one is.
Outcome converse(Child child, std::initializer_list<std::string_view> replies) {
  std::vector<Typed> typed;
  for (const std::string_view reply : replies) {
    typed.push_back({std::string(reply) + "\n", child.editor});
  }
  return answer(std::move(child), typed);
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

// At a terminal the details block follows the result line, from its "  Bore:" line
// to its "  Metric drills:" line, and ends the run. Cut away once it is seen to be
// there, the terminal reads as the dialog always has; `line_end` is "\n" on a
// rendered screen, "\r\n" in what the terminal was sent, which keeps the result
// line's own end. ColletOnAPlainTerminal.EveryReplyEmptyShowsTheDefaults shows a
// whole block.
std::string without_details(const std::string& text, std::string_view line_end = "\n") {
  const std::size_t result = text.rfind("Required collet bore diameter = ");
  if (result == std::string::npos) return text;
  const std::size_t block = text.find(std::string(line_end) + "  Bore:", result);
  if (block == std::string::npos) {
    ADD_FAILURE() << "no details block below the result line:\n" << text;
    return text;
  }
  EXPECT_NE(text.find("  Metric drills:", block), std::string::npos) << text;
  return text.substr(0, line_end == "\n" ? block : block + line_end.size());
}

// What a terminal that TERM says cannot be edited on shows once, on standard error,
// before the first question.
constexpr std::string_view kDumbNotice =
    "line editing is off: TERM is dumb, so a reply is read as typed";
constexpr std::string_view kUnsetNotice =
    "line editing is off: TERM is not set, so a reply is read as typed";

std::string_view editing_off_notice(const std::string& term) {
  return term.empty() ? kUnsetNotice : kDumbNotice;
}

// A terminal the line editor does not drive reads as a terminal always has: its own
// echo, byte for byte, and no escape sequence from the program.
class ColletOnAPlainTerminal : public testing::TestWithParam<std::string> {};

TEST_P(ColletOnAPlainTerminal, EveryReplyEmptyShowsTheDefaults) {
  const Outcome run = converse(start_on_terminal(GetParam()), {"", "", ""});
  // Below the result, the details of the answer, worked by hand: 0.1958 in is
  // 4.973 mm; each jaw bears on F tan 30 - w / cos 30 = 0.0975 / sqrt 3 in of a
  // 0.1875 / sqrt 3 in flat, 52% of it; the slots must be narrower than 0.09375 in;
  // the nearest drills are the chart's #10 (0.1935) and #9 (0.1960), 12/64 and 13/64
  // in, 4.9 and 5.0 mm (0.1929 and 0.1969 in), each with its size less the bore.
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            editing_off_notice(GetParam()),
                            "Number of stock polygon sides [6] ? ",
                            "Stock across flats dimension [0.1875 in] ? ",
                            "Collet slot width [0.045 in] ? ",
                            "",
                            "Required collet bore diameter = 0.1958 in",
                            "  Bore:               4.973 mm",
                            "  Jaw:                0.0563 in of each 0.1083 in flat (52%)",
                            "  Widest slot:        0.0937 in leaves a jaw",
                            "  Number drills:      #10 0.1935 in (-0.0023), #9 0.1960 in (+0.0002)",
                            "  Fractional drills:  3/16 0.1875 in (-0.0083), 13/64 0.2031 in "
                            "(+0.0074)",
                            "  Metric drills:      4.9 mm 0.1929 in (-0.0029), 5.0 mm 0.1969 in "
                            "(+0.0011)",
                        }));
  EXPECT_EQ(run.status, 0);
}

TEST_P(ColletOnAPlainTerminal, TypedRepliesStandAfterTheirPrompts) {
  const Outcome run = converse(start_on_terminal(GetParam()), {"8", "1", "0.1"});
  EXPECT_EQ(without_details(run.output, "\r\n"), terminal_lines({
                                                     "",
                                                     "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                                                     "",
                                                     editing_off_notice(GetParam()),
                                                     "Number of stock polygon sides [6] ? 8",
                                                     "Stock across flats dimension [0.1875 in] ? 1",
                                                     "Collet slot width [0.045 in] ? 0.1",
                                                     "",
                                                     "Required collet bore diameter = 1.0458 in",
                                                 }));
  EXPECT_EQ(run.status, 0);
}

// No stock has fewer than 3 sides or a negative size, and no slot a negative width:
// typed at a terminal (the - key stands beside the 0), such a value is refused like a
// reply not read whole, and the question asked again. From a pipe the job is
// computed with its warning, as it always was.
TEST_P(ColletOnAPlainTerminal, NoStockAColletCanHoldIsAskedAgain) {
  const Outcome run = converse(start_on_terminal(GetParam()), {"-6", "0", "2", "square", "-0.1875",
                                                               "-4.7625 mm", "1/4", "-0.045", ""});
  EXPECT_EQ(without_details(run.output, "\r\n"),
            terminal_lines({
                "",
                "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                "",
                editing_off_notice(GetParam()),
                "Number of stock polygon sides [6] ? -6",
                "  '-6' is less than 3: give a whole number from 3 to 32767",
                "Number of stock polygon sides [6] ? 0",
                "  '0' is less than 3: give a whole number from 3 to 32767",
                "Number of stock polygon sides [6] ? 2",
                "  '2' is less than 3: give a whole number from 3 to 32767",
                "Number of stock polygon sides [6] ? square",
                "Stock across flats dimension [0.1875 in] ? -0.1875",
                "  '-0.1875' is less than 0: give 0 or more",
                "Stock across flats dimension [0.1875 in] ? -4.7625 mm",
                "  '-4.7625 mm' is less than 0: give 0 or more",
                "Stock across flats dimension [0.1875 in] ? 1/4",
                "Collet slot width [0.045 in] ? -0.045",
                "  '-0.045' is less than 0: give 0 or more",
                "Collet slot width [0.045 in] ? ",
                "",
                "Required collet bore diameter = 0.3118 in",  // as the chart has it
            }));
  EXPECT_EQ(run.status, 0);
}

// A message on standard error stands where the result line would: below the empty
// line, a job without a bore in its place.
TEST_P(ColletOnAPlainTerminal, MessagesStandWhereTheResultLineDoes) {
  // 1/16 in hex: slots meet in the middle of a flat at 1/16 in sin 30 degrees, 1/32 in.
  const Outcome run = converse(start_on_terminal(GetParam()), {"", "1/16", ""});
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            editing_off_notice(GetParam()),
                            "Number of stock polygon sides [6] ? ",
                            "Stock across flats dimension [0.1875 in] ? 1/16",
                            "Collet slot width [0.045 in] ? ",
                            "",
                            "No bore diameter: 0.045 in slots leave no jaw on 1/16 in hex stock; "
                            "the widest slot that leaves one is 0.0312 in.",
                        }));
  EXPECT_EQ(run.status, 1);
}

// Typed at a terminal, a count that has no height from a flat to a corner is told and
// asked again.
TEST_P(ColletOnAPlainTerminal, AnEvenCountForAHeightIsAskedAgain) {
  const Outcome run =
      converse(start_on_terminal(GetParam(), kCollet, nullptr, "--height"), {"6", "5", "1", "0"});
  // A pentagon 1 in high, no slot: its across corners, 8 / (sqrt 5 (1 + sqrt 5)).
  EXPECT_EQ(without_details(run.output, "\r\n"),
            terminal_lines({
                "",
                "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                "",
                editing_off_notice(GetParam()),
                "Number of stock polygon sides [3] ? 6",
                "  --height is for stock of an odd number of sides, 3 or more, whose flats face "
                "corners: not 6",
                "Number of stock polygon sides [3] ? 5",
                "Stock height from a flat to the opposite corner [0.1875 in] ? 1",
                "Collet slot width [0.045 in] ? 0",
                "",
                "Required collet bore diameter = 1.1056 in",
            }));
  EXPECT_EQ(run.status, 0);
}

// A type the database has, but as one that cannot move the cursor back (a printing
// terminal), is no terminal to edit on either: compiled for the test into a database
// of its own.
TEST(ColletOnAPrintingTerminal, SaysEditingIsOffAndReadsAsTyped) {
  std::string database = testing::TempDir() + "collet_terminfo_XXXXXX";
  ASSERT_NE(mkdtemp(database.data()), nullptr);
  const std::string source = database + "/teletype.src";
  std::ofstream(source) << "teletype|a printing terminal,\n\thc, cols#80, bel=^G, cr=\\r,\n";
  ASSERT_EQ(std::system(("tic -o '" + database + "' '" + source + "'").c_str()), 0);
  const Outcome run =
      converse(start_on_terminal("teletype", kCollet, nullptr, nullptr, {{"TERMINFO", database}}),
               {"8", "1", "0.1"});
  EXPECT_EQ(without_details(run.output, "\r\n"),
            terminal_lines({
                "",
                "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                "",
                "line editing is off: a terminal of type 'teletype' cannot move "
                "the cursor back, so a reply is read as typed",
                "Number of stock polygon sides [6] ? 8",
                "Stock across flats dimension [0.1875 in] ? 1",
                "Collet slot width [0.045 in] ? 0.1",
                "",
                "Required collet bore diameter = 1.0458 in",
            }));
  EXPECT_EQ(std::system(("rm -rf '" + database + "'").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(TermValues, ColletOnAPlainTerminal, testing::Values("dumb", ""),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param == "dumb" ? std::string("Dumb") : std::string("Unset");
                         });

// Keys as a terminal sends them.
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
constexpr std::string_view kDelete = "\x1b[3~";
constexpr std::string_view kBackspace = "\x7f";

std::string keys(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts)
    text += part;
  return text;
}

// The result line of a job, its bore from the closed form of the collet's geometry.
std::string result_line(double sides, double flats, double slot) {
  char line[80];
  std::snprintf(line, sizeof line, "Required collet bore diameter = %.4f in",
                test_support::closed_form_bore(sides, flats, slot));
  return line;
}

constexpr const char* kEditingTerminal = "xterm";

Child start_on_editing_terminal(const char* option = nullptr) {
  Child child = start_on_terminal(kEditingTerminal, kCollet, nullptr, option);
  child.editor = true;
  return child;
}

// Renders the run as the terminal shows it; a screen drawn with anything the
// terminal model does not know, or holding escape bytes, fails.
std::string shown_on_screen(const Outcome& run, int columns = 80, bool cut_details = true) {
  const test_support::Screen screen = test_support::render(run.output, columns);
  EXPECT_TRUE(screen.unknown.empty()) << "unknown sequence " << screen.unknown.front();
  const std::string text = test_support::screen_text(screen);
  EXPECT_EQ(text.find_first_of("\x1b^"), std::string::npos) << text;
  return cut_details ? without_details(text) : text;
}

// The screen from the heading's rows on, `lines` below them as a terminal `columns`
// wide shows them: wrapped at the last column, with no trailing blanks.
std::string screen_lines(std::initializer_list<std::string_view> lines, std::size_t columns = 80) {
  std::string text = "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n";
  for (std::string_view line : lines) {
    do {
      const std::string_view row = line.substr(0, columns);
      line.remove_prefix(row.size());
      text.append("\n").append(row.substr(0, row.find_last_not_of(' ') + 1));
    } while (!line.empty());
  }
  return text;
}

// The same on a terminal the editor drives or, where `editing` is false, on one of
// type dumb, which tells once that editing is off, on the row before the first question.
std::string dialog_screen(bool editing, std::initializer_list<std::string_view> lines) {
  const std::string text = screen_lines(lines);
  if (editing) return text;
  const std::string heading = screen_lines({});
  return heading + "\n" + std::string(kDumbNotice) + text.substr(heading.size());
}

TEST(ColletOnAnEditingTerminal, ShowsTheSameDialog) {
  const Outcome run = converse(start_on_editing_terminal(), {"", "8", ""});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? ",
                                      "Stock across flats dimension [0.1875 in] ? 8",
                                      "Collet slot width [0.045 in] ? ",
                                      "",
                                      result_line(6, 8, 0.045),
                                  }));
  EXPECT_EQ(run.status, 0);
}

struct EditedCase {
  std::string keys;       // what is typed at the first question, before its Enter
  std::string_view line;  // the reply as the screen shows it after the prompt
  double sides;           // what it reads as
};

void PrintTo(const EditedCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class ColletEditedReplies : public testing::TestWithParam<EditedCase> {};

TEST_P(ColletEditedReplies, ReadAsTheLineShows) {
  // No slot, so that stock of any number of sides leaves a jaw.
  const EditedCase& c = GetParam();
  const Outcome run = converse(start_on_editing_terminal(), {c.keys, "", "0"});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? " + std::string(c.line),
                                      "Stock across flats dimension [0.1875 in] ? ",
                                      "Collet slot width [0.045 in] ? 0",
                                      "",
                                      result_line(c.sides, 0.1875, 0),
                                  }));
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColletEditedReplies,
    testing::Values(EditedCase{keys({"4", kLeft, "1"}), "14", 14},
                    EditedCase{keys({"9", kBackspace, "8"}), "8", 8},
                    EditedCase{keys({"35", kLeft, kLeft, kRight, kDelete}), "3", 3},
                    EditedCase{keys({"2", kHome, "1", kEnd, "0"}), "120", 120},
                    EditedCase{keys({"23", "\x01", "1", "\x05", "4"}), "1234", 1234},  // Ctrl-A, E
                    EditedCase{keys({"4567", kLeft, kLeft, "\x0b"}), "45", 45},        // Ctrl-K
                    EditedCase{keys({"99", "\x15", "5"}), "5", 5},                     // Ctrl-U
                    EditedCase{keys({"7 9", "\x17"}), "7", 7},                         // Ctrl-W
                    EditedCase{keys({"32", kLeft, "\x04"}), "3", 3}));                 // Ctrl-D

// Keys that are not characters, as xterm, the Linux console, VT220 and rxvt send them:
// each is read whole and changes nothing, so that a reply typed around it reads as typed.
struct KeySequence {
  const char* key;
  std::string_view sequence;
};

void PrintTo(const KeySequence& c, std::ostream* os) {
  *os << c.key;
}

class ColletIgnoredKeys : public testing::TestWithParam<KeySequence> {};

TEST_P(ColletIgnoredKeys, LeaveTheReplyAsTyped) {
  // 5/3, the key, 2: the flats reply as typed is 5/32.
  const Outcome run =
      converse(start_on_editing_terminal(), {"", keys({"5/3", GetParam().sequence, "2"}), ""});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? ",
                                      "Stock across flats dimension [0.1875 in] ? 5/32",
                                      "Collet slot width [0.045 in] ? ",
                                      "",
                                      result_line(6, 5.0 / 32, 0.045),
                                  }));
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColletIgnoredKeys,
    testing::Values(
        // xterm
        KeySequence{"xterm Shift-Up", "\x1b[1;2A"}, KeySequence{"xterm Shift-Down", "\x1b[1;2B"},
        KeySequence{"xterm Shift-Left", "\x1b[1;2D"}, KeySequence{"xterm Ctrl-Up", "\x1b[1;5A"},
        KeySequence{"xterm Alt-Down", "\x1b[1;3B"}, KeySequence{"xterm F1", "\x1bOP"},
        KeySequence{"xterm F4", "\x1bOS"}, KeySequence{"xterm F5", "\x1b[15~"},
        KeySequence{"xterm F9", "\x1b[20~"}, KeySequence{"xterm F12", "\x1b[24~"},
        KeySequence{"xterm Shift-F1", "\x1b[1;2P"}, KeySequence{"xterm Ctrl-F5", "\x1b[15;5~"},
        KeySequence{"xterm Page Up", "\x1b[5~"}, KeySequence{"xterm Page Down", "\x1b[6~"},
        KeySequence{"xterm Insert", "\x1b[2~"}, KeySequence{"xterm Shift-Tab", "\x1b[Z"},
        // the Linux console
        KeySequence{"Linux F1", "\x1b[[A"}, KeySequence{"Linux F5", "\x1b[[E"},
        KeySequence{"Linux F6", "\x1b[17~"},
        // VT220
        KeySequence{"VT220 F10", "\x1b[21~"}, KeySequence{"VT220 F11", "\x1b[23~"},
        KeySequence{"VT220 Help", "\x1b[28~"},
        // rxvt
        KeySequence{"rxvt F1", "\x1b[11~"}, KeySequence{"rxvt Shift-Up", "\x1b[a"},
        KeySequence{"rxvt Shift-Right", "\x1b[c"}, KeySequence{"rxvt Ctrl-Up", "\x1bOa"},
        KeySequence{"rxvt Ctrl-Down", "\x1bOb"}, KeySequence{"rxvt Alt-Up", "\x1b\x1b[A"},
        KeySequence{"rxvt Shift-Insert", "\x1b[2$"}, KeySequence{"rxvt Ctrl-F1", "\x1b[11^"},
        KeySequence{"rxvt Ctrl-Shift-F2", "\x1b[24@"}),
    [](const testing::TestParamInfo<KeySequence>& info) {
      std::string name;
      for (const char c : std::string_view(info.param.key))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// Ctrl or Alt with Left and Right, and Alt-B and Alt-F, move by words: 5/3 with the
// cursor twice a word to the left, at its start, then twice a word to the right,
// past 3, where a 2 makes it 5/32. Moved by characters or not at all, the 2 would
// stand elsewhere.
TEST(ColletOnAnEditingTerminal, CtrlAndAltWithLeftAndRightMoveByWords) {
  struct WordKeys {
    const char* terminal;
    std::string_view left;
    std::string_view right;
  };
  for (const WordKeys& c :
       {WordKeys{"xterm Ctrl", "\x1b[1;5D", "\x1b[1;5C"},
        WordKeys{"xterm Alt", "\x1b[1;3D", "\x1b[1;3C"}, WordKeys{"rxvt Ctrl", "\x1bOd", "\x1bOc"},
        WordKeys{"rxvt Alt", "\x1b\x1b[D", "\x1b\x1b[C"},
        WordKeys{"Alt-B and Alt-F",
                 "\x1b"
                 "b",
                 "\x1b"
                 "f"}}) {
    SCOPED_TRACE(c.terminal);
    const Outcome run = converse(start_on_editing_terminal(),
                                 {"", keys({"5/3", c.left, c.left, c.right, c.right, "2"}), ""});
    EXPECT_EQ(shown_on_screen(run), screen_lines({
                                        "Number of stock polygon sides [6] ? ",
                                        "Stock across flats dimension [0.1875 in] ? 5/32",
                                        "Collet slot width [0.045 in] ? ",
                                        "",
                                        result_line(6, 5.0 / 32, 0.045),
                                    }));
  }
}

TEST(ColletOnAnEditingTerminal, AnEditedRealReadsAsItsDigitsShow) {
  // .2, then 1 typed one place to the left: .12; then a slot typed as 45 and given
  // its ".0" in front.
  const Outcome run = converse(start_on_editing_terminal(),
                               {"", keys({".2", kLeft, "1"}), keys({"45", kHome, ".0"})});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? ",
                                      "Stock across flats dimension [0.1875 in] ? .12",
                                      "Collet slot width [0.045 in] ? .045",
                                      "",
                                      result_line(6, 0.12, 0.045),
                                  }));
}

TEST(ColletOnAnEditingTerminal, UpAndDownRecallTheSameQuestionsEarlierReplies) {
  // Two replies to the sides question are refused; at the third asking Up Up goes
  // back to 7.5, Down forward to "8 sides", and Ctrl-W leaves "8 ". At the
  // across-flats question Up finds nothing (the bell): no reply to it came earlier,
  // and the sides replies are not offered there.
  const Outcome run =
      converse(start_on_editing_terminal(),
               {"7.5", "8 sides", keys({kUp, kUp, kDown, "\x17"}), keys({kUp, "3/8"}), ""});
  EXPECT_EQ(shown_on_screen(run),
            screen_lines({
                "Number of stock polygon sides [6] ? 7.5",
                "  '7.5': give a whole number",
                "Number of stock polygon sides [6] ? 8 sides",
                // The notice is wider than the screen's 80 columns.
                "  '8 sides' has a word after its number: type the number alone, or a name: trian",
                "gle, square, pentagon, hex, hexagon, octagon, oct",
                "Number of stock polygon sides [6] ? 8",
                "Stock across flats dimension [0.1875 in] ? 3/8",
                "Collet slot width [0.045 in] ? ",
                "",
                result_line(8, 0.375, 0.045),
            }));
  const std::size_t flats = run.output.find("Stock across flats");
  ASSERT_NE(flats, std::string::npos);
  EXPECT_NE(run.output.find('\a', flats), std::string::npos) << "no bell for Up";
}

TEST(ColletOnAnEditingTerminal, AReplyLongerThanTheLimitIsAskedAgain) {
  // Nor is it kept for recall: Up at the question asked again finds nothing, and the 5
  // typed after it is the whole reply.
  const Outcome run =
      converse(start_on_editing_terminal(), {std::string(600, '7'), keys({kUp, "5"}), "", ""});
  const std::string screen = shown_on_screen(run);
  EXPECT_NE(screen.find("' is too long: type a shorter one\nNumber of stock polygon sides [6] ? 5"),
            std::string::npos)
      << screen;
  EXPECT_TRUE(screen.ends_with("\n\n" + result_line(5, 0.1875, 0.045))) << screen;
  EXPECT_EQ(run.status, 0);
}

// A reply that is not read whole is not used: one line says why and what would be,
// and the same question is asked again with the same default, as often as needed.
// On a terminal the editor drives and on one it does not alike.
TEST(ColletOnATerminal, ATypoIsToldAndTheQuestionAskedAgain) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "dumb");
    Child child = editing ? start_on_editing_terminal() : start_on_terminal("dumb");
    const Outcome run = converse(std::move(child), {"6.5", "square", "o.5", "1,125", "1 1/8", ""});
    EXPECT_EQ(
        shown_on_screen(run),
        dialog_screen(
            editing,
            {
                "Number of stock polygon sides [6] ? 6.5",
                "  '6.5': give a whole number",
                "Number of stock polygon sides [6] ? square",
                "Stock across flats dimension [0.1875 in] ? o.5",
                "  'o.5' is not a number: type a number such as 0.1875, 3/16 or 4.76 mm",
                "Stock across flats dimension [0.1875 in] ? 1,125",
                "  '1,125' could be 1125 or 1.125: write it with a point, or without the comma",
                "Stock across flats dimension [0.1875 in] ? 1 1/8",
                "Collet slot width [0.045 in] ? ",
                "",
                result_line(4, 1.125, 0.045),
            }));
    EXPECT_EQ(run.status, 0);
  }
}

// In millimetres a bare fraction is not taken for millimetres: it is told with both
// readings and asked again; with its unit it is converted. 3/16 in is 4.7625 mm, and
// 0.045 in 1.143 mm: the defaults' job, 4.9725 mm.
TEST(ColletOnATerminal, InMillimetresAFractionNeedsItsUnit) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "dumb");
    Child child = editing ? start_on_editing_terminal("--mm")
                          : start_on_terminal("dumb", kCollet, nullptr, "--mm");
    const Outcome run = converse(std::move(child), {"hex", "3/16", "3/16 in", "0.045\""});
    EXPECT_EQ(
        shown_on_screen(run),
        dialog_screen(
            editing,
            {
                "Number of stock polygon sides [6] ? hex",
                "Stock across flats dimension [4.7625 mm] ? 3/16",
                "  '3/16' could be 3/16 in (4.7625 mm) or 0.1875 mm: give its unit, or the length "
                "as a decimal",
                "Stock across flats dimension [4.7625 mm] ? 3/16 in",
                "Collet slot width [1.143 mm] ? 0.045\"",
                "",
                "Required collet bore diameter = 4.973 mm",
            }));
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ColletOnATerminal, TheEndOfTheInputAfterARefusedReplyKeepsTheDefaultAndSaysSo) {
  const Outcome run = answer(start_on_terminal("dumb"), {{"8 sides\n", false}, {"\x04", false}});
  EXPECT_EQ(
      shown_on_screen(run),
      dialog_screen(false, {"Number of stock polygon sides [6] ? 8 sides",
                            "  '8 sides' has a word after its number: type the number alone, or "
                            "a name: triangle, square, pentagon, hex, hexagon, octagon, oct",
                            "Number of stock polygon sides [6] ? Stock across flats dimension "
                            "[0.1875 in] ? Collet slot width [0.045 in] ? ",
                            result_line(6, 0.1875, 0.045)}));
  EXPECT_EQ(run.status, 3);  // the job is not the one that was typed
}

// Characters beyond ASCII pass through the editor: it takes them from LC_CTYPE, or
// reads UTF-8 where nothing is set.
TEST(ColletOnAnEditingTerminal, MicrometresAndVulgarFractionsPassTheEditor) {
  for (const char* ctype : {static_cast<const char*>(nullptr), "C.UTF-8"}) {
    SCOPED_TRACE(ctype == nullptr ? "nothing set" : ctype);
    Child child = start_on_terminal(kEditingTerminal, kCollet, ctype);
    child.editor = true;
    const Outcome run = converse(std::move(child), {"", "\xc2\xbe", "1143 \xc2\xb5m"});
    const std::string screen =
        without_details(test_support::screen_text(test_support::render(run.output)));
    // 1143 µm is 1.143 mm, 0.045 in.
    EXPECT_TRUE(screen.ends_with("\n\n" + result_line(6, 0.75, 0.045))) << screen;
    EXPECT_EQ(screen.find("is not"), std::string::npos) << screen;
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ColletOnAnEditingTerminal, CtrlWDeletesBackToThePreviousBlank) {
  const Outcome run =
      converse(start_on_editing_terminal(), {"", keys({"1 1/4", "\x17", "1/2"}), ""});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? ",
                                      "Stock across flats dimension [0.1875 in] ? 1 1/2",
                                      "Collet slot width [0.045 in] ? ",
                                      "",
                                      result_line(6, 1.5, 0.045),
                                  }));
}

TEST(ColletOnATerminal, CtrlDAtTheFirstPromptEndsTheInput) {
  // Every question still to come takes its default at once, on a terminal the editor
  // drives as on one it does not.
  const std::string prompts =
      "Number of stock polygon sides [6] ? Stock across flats dimension [0.1875 in] ? "
      "Collet slot width [0.045 in] ? ";
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "dumb");
    const Outcome run = answer(editing ? start_on_editing_terminal() : start_on_terminal("dumb"),
                               {{"\x04", editing}});
    EXPECT_EQ(shown_on_screen(run),
              dialog_screen(editing, {prompts, result_line(6, 0.1875, 0.045)}));
    EXPECT_EQ(run.status, 0);
  }
}

// The kit's own questions: a default whose format ends its line (the editor's prompt
// is the line's last part, " in] ? "), a unit beyond ASCII, which the editor cannot
// measure (that question is read as the terminal's own line discipline reads it),
// and a text.
constexpr const char* kKitDialog = KIT_DIALOG_EXE;
constexpr std::string_view kMicrons = "\xc2\xb5m";

std::string kit_screen(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines)
    text.append(line).append("\n");
  text.pop_back();
  return text;
}

// Every key at a question, on each kind of terminal: a reply typed as "123", Left (the
// cursor before the 3), the key, then "4" and Enter, at a question whose earlier reply
// "9" Up recalls. The reply read is the line the screen shows, and a key that does
// nothing rings the bell. Ctrl-C, Ctrl-Z and Ctrl-\ (signals) and Ctrl-S and Ctrl-Q
// (flow control) are the terminal's own, and never reach the editor.
struct KeyCase {
  const char* key;
  std::string typed;      // what the terminal sends for it
  std::string_view read;  // the reply
  bool bell;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.key;
}

std::string ctrl(char letter) {
  return std::string(1, static_cast<char>(letter & 0x1f));
}

const KeyCase kKeyCases[] = {
    // Control keys: the editing ones, then those that ring the bell.
    {"Ctrl-A", ctrl('A'), "4123", false},
    {"Ctrl-B", ctrl('B'), "1423", false},
    {"Ctrl-D", ctrl('D'), "124", false},
    {"Ctrl-E", ctrl('E'), "1234", false},
    {"Ctrl-F", ctrl('F'), "1234", false},
    {"Ctrl-H", ctrl('H'), "143", false},
    {"Ctrl-J", ctrl('J'), "123", false},
    {"Ctrl-K", ctrl('K'), "124", false},
    {"Ctrl-L", ctrl('L'), "1243", false},
    {"Ctrl-M", ctrl('M'), "123", false},
    {"Ctrl-P", ctrl('P'), "94", false},
    {"Ctrl-U", ctrl('U'), "4", false},
    {"Ctrl-W", ctrl('W'), "43", false},
    {"Backspace", "\x7f", "143", false},
    {"Ctrl-Space", std::string(1, '\0'), "1243", true},
    {"Ctrl-G", ctrl('G'), "1243", true},
    {"Tab", ctrl('I'), "1243", true},
    {"Ctrl-N", ctrl('N'), "1243", true},
    {"Ctrl-O", ctrl('O'), "1243", true},
    {"Ctrl-R", ctrl('R'), "1243", true},
    {"Ctrl-T", ctrl('T'), "1243", true},
    {"Ctrl-V", ctrl('V'), "1243", true},
    {"Ctrl-X", ctrl('X'), "1243", true},
    {"Ctrl-Y", ctrl('Y'), "1243", true},
    {"Ctrl-Right-Bracket", "\x1d", "1243", true},
    {"Ctrl-Caret", "\x1e", "1243", true},
    {"Ctrl-Underscore", "\x1f", "1243", true},
    // Escape, then a key that starts no sequence: the bell, and the key as typed.
    {"Esc, then 4", "\x1b", "1243", true},
    {"Esc, then x", "\x1bx", "12x43", true},
    {"Alt-5",
     "\x1b"
     "5",
     "12543", true},
    {"Alt-Shift-F",
     "\x1b"
     "F",
     "12F43", true},
    {"Esc, then Enter", "\x1b\r", "123", true},
    {"Esc, then Backspace", "\x1b\x7f", "143", true},
    {"Esc twice, then 4", "\x1b\x1b", "1243", true},
    {"Esc, then micro sign", "\x1b\xc2\xb5",
     "12\xc2\xb5"
     "43",
     true},
    {"Esc, then [ and Enter", "\x1b[\r", "12[3", true},
    {"Esc, then [2 and 4", "\x1b[2", "12[243", true},
    {"Alt-B",
     "\x1b"
     "b",
     "4123", false},
    {"Alt-F",
     "\x1b"
     "f",
     "1234", false},
    // Keys that send a sequence.
    {"Up", "\x1b[A", "94", false},
    {"Up in keypad mode", "\x1bOA", "94", false},
    {"Down", "\x1b[B", "1243", true},
    {"Left", "\x1b[D", "1423", false},
    {"Left in keypad mode", "\x1bOD", "1423", false},
    {"Right", "\x1b[C", "1234", false},
    {"Home", "\x1b[H", "4123", false},
    {"Home in keypad mode", "\x1bOH", "4123", false},
    {"VT220 Home", "\x1b[1~", "4123", false},
    {"rxvt Home", "\x1b[7~", "4123", false},
    {"End", "\x1b[F", "1234", false},
    {"End in keypad mode", "\x1bOF", "1234", false},
    {"VT220 End", "\x1b[4~", "1234", false},
    {"rxvt End", "\x1b[8~", "1234", false},
    {"Delete", "\x1b[3~", "124", false},
    {"Insert", "\x1b[2~", "1243", false},
    {"Ctrl-Left", "\x1b[1;5D", "4123", false},
    {"xterm F1", "\x1bOP", "1243", true},
    {"Linux F1", "\x1b[[A", "1243", true},
    {"Linux F2", "\x1b[[B", "1243", true},
    {"Linux F3", "\x1b[[C", "1243", true},
    {"Linux F4", "\x1b[[D", "1243", true},
    {"Linux F5", "\x1b[[E", "1243", true},
    {"Page Up", "\x1b[5~", "1243", true},
    // Characters beyond ASCII: a C1 control is no character of a reply.
    {"C1 control", "\xc2\x88", "1243", true},
    {"micro sign", "\xc2\xb5",
     "12\xc2\xb5"
     "43",
     false},
    {"no-break space", "\xc2\xa0",
     "12\xc2\xa0"
     "43",
     false},
};

constexpr const char* kReplyDialog = REPLY_DIALOG_EXE;

class KeysOnEveryTerminal : public testing::TestWithParam<std::tuple<const char*, KeyCase>> {};

TEST_P(KeysOnEveryTerminal, ReadTheReplyTheScreenShows) {
  const auto& [term, c] = GetParam();
  Child child = start_on_terminal(term, kReplyDialog, "C.UTF-8");
  child.editor = true;
  const Outcome run = answer(std::move(child),
                             {{"9\n", true}, {"123" + std::string(kLeft) + c.typed + "4\n", true}});
  const std::string reply(c.read);
  EXPECT_EQ(shown_on_screen(run),
            kit_screen({"Reply [none] ? 9", "Reply [none] ? " + reply, "reply = " + reply}));
  const std::size_t second = run.output.rfind("Reply [none] ? ");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(run.output.find('\a', second) != std::string::npos, c.bell) << "the bell";
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysOnEveryTerminal,
                         testing::Combine(testing::Values("xterm-256color", "screen-256color",
                                                          "linux", "no-such-terminal"),
                                          testing::ValuesIn(kKeyCases)),
                         [](const testing::TestParamInfo<std::tuple<const char*, KeyCase>>& info) {
                           std::string name;
                           for (const char c : std::string(std::get<0>(info.param)) + "_" +
                                                   std::get<1>(info.param).key)
                             if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
                           return name;
                         });

TEST(KitOnAnEditingTerminal, EachQuestionReadsItsEditedReply) {
  const Outcome run = answer(start_on_terminal(kEditingTerminal, kKitDialog),
                             {{keys({".2", kLeft, "1\n"}), true},
                              {keys({"5", kBackspace, "7\n"}), false},
                              {keys({"bc", kHome, "a\n"}), true}});
  EXPECT_EQ(shown_on_screen(run), kit_screen({
                                      "Depth [2.5",
                                      " in] ? .12",
                                      "Width [1.5 " + std::string(kMicrons) + "] ? 7",
                                      "Name [part] ? abc",
                                      "depth = 0.12",
                                      "width = 7",
                                      "name = abc",
                                  }));
  EXPECT_EQ(run.status, 0);
}

TEST(KitOnAnEditingTerminal, TheEndOfTheInputHoldsForEveryWayOfReading) {
  const std::string rest = "Width [1.5 " + std::string(kMicrons) + "] ? Name [part] ? ";
  // Ended at the editor: the question read without it does not wait.
  Outcome run = answer(start_on_terminal(kEditingTerminal, kKitDialog), {{"\x04", true}});
  EXPECT_EQ(shown_on_screen(run), kit_screen({"Depth [2.5", " in] ? " + rest + "depth = 2.5",
                                              "width = 1.5", "name = part"}));
  EXPECT_EQ(run.status, 0);
  // Ended at the line discipline: the editor does not wait.
  run = answer(start_on_terminal(kEditingTerminal, kKitDialog), {{"3\n", true}, {"\x04", false}});
  EXPECT_EQ(shown_on_screen(run),
            kit_screen({"Depth [2.5", " in] ? 3",
                        "Width [1.5 " + std::string(kMicrons) + "] ? Name [part] ? depth = 3",
                        "width = 1.5", "name = part"}));
  EXPECT_EQ(run.status, 0);
}

// A program with a signal of its own, which interrupts every read that waits for the
// next key: the reply typed key by key is read whole, with the editor and without it.
TEST(KitOnATerminal, ASignalOfTheProgramsOwnLosesNoKey) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "dumb");
    Child child = start_on_terminal(editing ? kEditingTerminal : "dumb", SIGNALLED_DIALOG_EXE);
    child.editor = editing;
    ASSERT_TRUE(prompted(child, 1));
    // With the editor, Left puts the 5 before the 2.
    const std::string_view typed = editing ? "3.2\x1b[D5\n" : "3.25\n";
    for (const char key : typed) {
      write_all(child.to_child, std::string_view(&key, 1));
      usleep(30000);  // three signals between two keys
    }
    const bool ended = read_to_end(child);
    const Outcome run = finish(child, ended);
    const std::string screen = shown_on_screen(run);
    EXPECT_TRUE(screen.ends_with(editing ? "depth = 3.52" : "depth = 3.25")) << screen;
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ColletOnAnEditingTerminal, ANarrowedWindowIsDrawnAtItsNewWidth) {
  // The window goes from 80 to 40 columns while the first question waits. The second
  // prompt then takes two rows, and an edit at the start of its reply has to reach
  // back across the row boundary: drawn for 80 columns, it would land inside the
  // prompt.
  Child child = start_on_editing_terminal();
  ASSERT_TRUE(prompted(child, 1));
  const winsize narrow{.ws_row = 24, .ws_col = 40, .ws_xpixel = 0, .ws_ypixel = 0};
  ASSERT_EQ(ioctl(child.to_child, TIOCSWINSZ, &narrow), 0);
  const Outcome run = answer(std::move(child),
                             {{"8\n", true}, {keys({"3/16", kHome, "1 \n"}), true}, {"\n", true}});
  EXPECT_EQ(shown_on_screen(run, 40), screen_lines(
                                          {
                                              "Number of stock polygon sides [6] ? 8",
                                              "Stock across flats dimension [0.1875 in] ? 1 3/16",
                                              "Collet slot width [0.045 in] ? ",
                                              "",
                                              result_line(8, 1.1875, 0.045),
                                          },
                                          40));
}

TEST(ColletOnAnEditingTerminal, CtrlCEndsTheRunAndGivesTheTerminalBack) {
  Child child = start_on_editing_terminal();
  ASSERT_TRUE(prompted(child, 1));
  write_all(child.to_child, "12\x03");
  const bool ended = read_to_end(child);
  termios after{};
  ASSERT_EQ(tcgetattr(child.to_child, &after), 0);
  const Outcome run = finish(child, ended);
  EXPECT_EQ(run.signal, SIGINT);
  // The line discipline's own editing and echo are back, as the editor found them on
  // the new terminal. (Read from the terminal once the child runs, the state the editor
  // found would race with the editor taking the terminal over.)
  constexpr tcflag_t kCooked = ICANON | ECHO | ISIG;
  EXPECT_EQ(after.c_lflag & kCooked, kCooked);
  EXPECT_NE(after.c_iflag & ICRNL, 0u);
}

// Replies kept across runs, in a state directory of the test's own.
class ColletHistoryFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "collet_state_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    state_ = pattern;
  }
  void TearDown() override {
    const std::string remove = "rm -rf '" + state_ + "'";
    EXPECT_EQ(std::system(remove.c_str()), 0);
  }

  // A dialog with the history file on (or not), in XDG_STATE_HOME.
  Outcome run(std::initializer_list<std::string_view> replies, bool kept = true) const {
    Environment environment{{"XDG_STATE_HOME", state_}};
    if (kept) environment.emplace_back("COLLET_HISTORY", "1");
    Child child = start_on_terminal(kEditingTerminal, kCollet, nullptr, nullptr, environment);
    child.editor = true;
    return converse(std::move(child), replies);
  }

  std::string file() const { return state_ + "/collet/history"; }

  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string state_;
};

TEST_F(ColletHistoryFile, EachQuestionRecallsItsRepliesOfAnEarlierRun) {
  run({"8", "3/16", ""});
  EXPECT_EQ(contents(file()),
            "Number of stock polygon sides [6] ? \t8\n"
            "Stock across flats dimension [0.1875 in] ? \t3/16\n");
  // Up at each question: its own reply of the run before; the slot had none.
  const Outcome again = run({kUp, kUp, keys({kUp, "0.05"})});
  EXPECT_EQ(shown_on_screen(again), screen_lines({
                                        "Number of stock polygon sides [6] ? 8",
                                        "Stock across flats dimension [0.1875 in] ? 3/16",
                                        "Collet slot width [0.045 in] ? 0.05",
                                        "",
                                        result_line(8, 0.1875, 0.05),
                                    }));
  // An equal reply moves up rather than standing twice; the file holds the newest last.
  EXPECT_EQ(contents(file()),
            "Number of stock polygon sides [6] ? \t8\n"
            "Stock across flats dimension [0.1875 in] ? \t3/16\n"
            "Collet slot width [0.045 in] ? \t0.05\n");
}

TEST_F(ColletHistoryFile, IsOffUnlessAskedFor) {
  run({"8", "", ""}, false);
  const Outcome again = run({keys({kUp, "5"}), "", ""}, false);
  EXPECT_TRUE(shown_on_screen(again).ends_with(result_line(5, 0.1875, 0.045)));
  EXPECT_FALSE(std::ifstream(file()).is_open());
}

// A symbolic link planted where the file stands is neither read nor written through:
// the file it points to keeps its text, and the link gives way to the file itself.
TEST_F(ColletHistoryFile, NeverFollowsASymbolicLink) {
  const std::string elsewhere = state_ + "/elsewhere";
  const std::string planted = "Number of stock polygon sides [6] ? \t5\n";
  std::ofstream(elsewhere) << planted;
  ASSERT_EQ(mkdir((state_ + "/collet").c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), file().c_str()), 0);
  const Outcome first = run({keys({kUp, "7"}), "", ""});
  EXPECT_TRUE(shown_on_screen(first).ends_with(result_line(7, 0.1875, 0.045)));
  EXPECT_EQ(contents(elsewhere), planted);
  struct stat status {};
  ASSERT_EQ(lstat(file().c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(contents(file()), "Number of stock polygon sides [6] ? \t7\n");
}

// Without an absolute XDG_STATE_HOME (empty, or relative, counts as none), the file is
// in ~/.local/state, and the directories it needs are made for the user alone.
TEST_F(ColletHistoryFile, LivesUnderHomeWithoutAStateDirectory) {
  for (const char* state : {"", "relative/state"}) {
    SCOPED_TRACE(state);
    Child child =
        start_on_terminal(kEditingTerminal, kCollet, nullptr, nullptr,
                          {{"HOME", state_}, {"XDG_STATE_HOME", state}, {"COLLET_HISTORY", "yes"}});
    child.editor = true;
    converse(std::move(child), {state[0] == '\0' ? "9" : "10", "", ""});
  }
  EXPECT_EQ(contents(state_ + "/.local/state/collet/history"),
            "Number of stock polygon sides [6] ? \t9\n"
            "Number of stock polygon sides [6] ? \t10\n");
  struct stat status {};
  ASSERT_EQ(stat((state_ + "/.local").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A file that cannot be written is said once, and the replies are still recalled
// within the run: here its directory would have to be made inside a plain file.
TEST_F(ColletHistoryFile, ThatCannotBeWrittenIsSaidOnce) {
  const std::string plain_file = state_ + "/plain";
  std::ofstream(plain_file) << "";
  Child child = start_on_terminal(kEditingTerminal, kCollet, nullptr, nullptr,
                                  {{"XDG_STATE_HOME", plain_file}, {"COLLET_HISTORY", "1"}});
  child.editor = true;
  const Outcome run =
      converse(std::move(child), {"7.5", keys({kUp, kBackspace, kBackspace}), "", ""});
  const std::string said = "replies are not kept across runs: '" + plain_file +
                           "/collet/history' cannot be written (Not a directory)";
  EXPECT_EQ(count_of(run.output, said), 1u) << run.output;
  EXPECT_TRUE(shown_on_screen(run).ends_with(result_line(7, 0.1875, 0.045)));
}

// Every reply of the run stays for recall once the file has failed, not the last
// alone: two refused replies, and Up Up at the third asking goes back to the first,
// as without a file; two Backspaces leave its 7.
TEST_F(ColletHistoryFile, ThatCannotBeWrittenStillRecallsEachReplyOfTheRun) {
  const std::string plain_file = state_ + "/plain";
  std::ofstream(plain_file) << "";
  Child child = start_on_terminal(kEditingTerminal, kCollet, nullptr, nullptr,
                                  {{"XDG_STATE_HOME", plain_file}, {"COLLET_HISTORY", "1"}});
  child.editor = true;
  const Outcome run = converse(
      std::move(child), {"7.5", "8 sides", keys({kUp, kUp, kBackspace, kBackspace}), "", ""});
  const std::string screen = shown_on_screen(run);
  EXPECT_NE(screen.find("Number of stock polygon sides [6] ? 8 sides\n"), std::string::npos)
      << screen;
  EXPECT_TRUE(screen.ends_with("\n\n" + result_line(7, 0.1875, 0.045))) << screen;
}

// Ctrl-C ends the prompt's line before the run ends (a shell tells status 130), so that
// what comes next stands on a line of its own; with the editor and without it (where
// the terminal echoes it as ^C).
TEST(ColletOnATerminal, CtrlCEndsThePromptsLine) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "dumb");
    Child child = editing ? start_on_editing_terminal() : start_on_terminal("dumb");
    ASSERT_TRUE(prompted(child, 1));
    write_all(child.to_child, "12");
    ASSERT_TRUE(read_until(child, [](const std::string& out) { return out.ends_with("12"); }));
    write_all(child.to_child, "\x03");
    const bool ended = read_to_end(child);
    const Outcome run = finish(child, ended);
    EXPECT_EQ(run.signal, SIGINT);
    const std::string typed = editing ? "12" : "12^C";
    EXPECT_TRUE(run.output.ends_with("? " + typed + "\r\n")) << run.output;
  }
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
    testing::Values(PipedCase{"\n\n\n", "Required collet bore diameter = 0.1958 in", 0},
                    PipedCase{"8\n1\n0.1\n", "Required collet bore diameter = 1.0458 in", 0},
                    PipedCase{"-6\n\n\n",
                              "warning: a polygon has at least 3 sides\n"
                              "Required collet bore diameter = 0.2466 in",
                              0},
                    PipedCase{"6\n3/16\n0.045\n", "Required collet bore diameter = 0.1958 in", 0},
                    // A decimal comma, and a slot width in millimetres: 1.143 mm is 0.045 in.
                    PipedCase{"6\n0,1875\n1.143 mm\n", "Required collet bore diameter = 0.1958 in",
                              0},
                    PipedCase{"4\r\n1\r\n0\r\n", "Required collet bore diameter = 1.4142 in", 0},
                    // 0.03125 exactly: the tie at the fifth decimal goes away from zero.
                    PipedCase{"1\n0.03125\n0\n",
                              "warning: a polygon has at least 3 sides\n"
                              "Required collet bore diameter = 0.0313 in",
                              0},
                    PipedCase{"0\n\n\n", kZeroSides, 1}, PipedCase{"6\n1e200\n0\n", kNoFinite, 1},
                    PipedCase{"\ninf\n\n", kNoFinite, 1}, PipedCase{"\n\nnan\n", kNoFinite, 1}));

// From a pipe or a file nobody can be asked again: a reply that is not read whole is
// used as its start reads, as it always was, so that standard output keeps its bytes;
// one line on standard error says which, and the run ends with status 3.
struct NoticeCase {
  std::string_view input;
  std::string result;        // the result line, as before
  std::string_view notices;  // standard error
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class ColletPipedNotReadWhole : public testing::TestWithParam<NoticeCase> {};

TEST_P(ColletPipedNotReadWhole, KeepTheOutputAndSayWhyOnStandardError) {
  const NoticeCase& c = GetParam();
  const test_support::ProgramRun run = test_support::run_program(kCollet, {}, c.input);
  EXPECT_EQ(run.out, std::string(kPipedPrompts) + "\n" + c.result + "\n");
  EXPECT_EQ(run.err, c.notices);
  EXPECT_EQ(run.status, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ColletPipedNotReadWhole,
    testing::Values(
        NoticeCase{
            "6.5\n\n\n", result_line(6, 0.1875, 0.045),
            "line 1, 'Number of stock polygon sides': '6.5' is not a whole number; used 6\n"},
        NoticeCase{"abc\n\n\n", result_line(6, 0.1875, 0.045),
                   "line 1, 'Number of stock polygon sides': 'abc' is not a number; used 6\n"},
        NoticeCase{"70000\n\n\n", result_line(6, 0.1875, 0.045),
                   "line 1, 'Number of stock polygon sides': '70000' is out of range; used 6\n"},
        NoticeCase{"8\no.5\n\n", result_line(8, 0.1875, 0.045),
                   "line 2, 'Stock across flats dimension': 'o.5' is not a number; "
                   "used 0.1875 in\n"},
        NoticeCase{"8\n3/16 0.03\n", result_line(8, 0.1875, 0.045),
                   "line 2, 'Stock across flats dimension': '3/16 0.03' holds more than one "
                   "number; used 0.1875 in\n"},
        NoticeCase{"square\n1 1/2/3\n0\n", result_line(4, 1.5, 0),
                   "line 2, 'Stock across flats dimension': '1 1/2/3' has more after its "
                   "number; used 1.5 in\n"},
        // 1,143 mm read as 1143 mm, as before: 45 in.
        NoticeCase{"\n1,143 mm\n\n", result_line(6, 45, 0.045),
                   "line 2, 'Stock across flats dimension': '1,143 mm' could be 1143 or 1.143; "
                   "used 45 in\n"},
        // The value used without digit groups, which could be read as 1.125 again.
        NoticeCase{"\n1,125\n\n", result_line(6, 1125, 0.045),
                   "line 2, 'Stock across flats dimension': '1,125' could be 1125 or 1.125; "
                   "used 1125 in\n"},
        // A whole job on one line, a mixed number that is none, and stock no collet
        // holds, used as they always were (the last with its warning).
        NoticeCase{"8 3/16 0.045\n1 3/2\n-0.045\n", result_line(8, 1, -0.045),
                   "line 1, 'Number of stock polygon sides': '8 3/16 0.045' holds several "
                   "answers; used 8\n"
                   "line 2, 'Stock across flats dimension': '1 3/2' is a mixed number whose "
                   "fraction is 1 or more; used 1 in\n"
                   "warning: the slot width is negative; its sign changes the result\n"},
        NoticeCase{"8 sides\n\t\x1b[1m\n\n", result_line(8, 0.1875, 0.045),
                   "line 1, 'Number of stock polygon sides': '8 sides' has a word after its "
                   "number; used 8\n"
                   "line 2, 'Stock across flats dimension': '\\t\\x1b[1m' is not a number; "
                   "used 0.1875 in\n"}));

TEST(ColletOnPipes, ACleanAnswerFileEndsWithStatus0AndNothingOnStandardError) {
  // Four sides, 450 thou across flats, 4760 µm slot (4.76 mm, 4.76 / 25.4 in).
  const test_support::ProgramRun run =
      test_support::run_program(kCollet, {}, "Square\n450 thou\n4760 \xc2\xb5m\n");
  EXPECT_EQ(run.out, std::string(kPipedPrompts) + "\n" + result_line(4, 0.45, 4.76 / 25.4) + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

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

// Standard error's one line when the input is lost at its first line.
constexpr std::string_view kInputLost =
    "line 1: the input was lost (a read error, or a line longer than 1 MiB); the questions "
    "from here take their defaults\n";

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
    EXPECT_EQ(run.err, std::string(kInputLost));
    EXPECT_EQ(run.status, 3);
  }
}

TEST(ColletWithALostInput, ALostInputWinsOverAMissingDiameter) {
  const InputFile zero_then_long_line("0\n" + kTwoMiBLine);
  const test_support::ProgramRun run = test_support::run_program(
      kCollet, {}, "", {.stdin_path = zero_then_long_line.path(), .join_stderr = true});
  // Standard error's line stands where the input was lost, at the second question.
  EXPECT_EQ(run.out,
            "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
            "Number of stock polygon sides [6] ? Stock across flats dimension [0.1875 in] ? "
            "line 2: the input was lost (a read error, or a line longer than 1 MiB); the "
            "questions from here take their defaults\n"
            "Collet slot width [0.045 in] ? \n" +
                std::string(kZeroSides) + "\n");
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
  // The closed form with the shop's degree factor: the cosine of the 90 degrees it
  // gives is about -3.49e-15 instead of 0.
  const double expected = test_support::closed_form_bore(2, 0.1875, 0.045);
  EXPECT_NEAR(diameter, expected, 1e-14 * expected);
  EXPECT_NEAR(diameter, 4.08e13, 0.005e13);
}

// What the system is asked to write, as strace logs it: the heading, each prompt line
// and the result line in one write each, so that a prompt never reaches a pipe or a
// terminal in pieces.
// The text one write or writev call of strace's log hands to standard output: its
// quoted strings joined, with strace's \n, \" and \\ read back; nothing for a call
// to another descriptor.
std::optional<std::string> text_written(std::string_view call) {
  if (!call.starts_with("write(1, ") && !call.starts_with("writev(1, ")) return std::nullopt;
  const std::size_t result = call.rfind(") = ");
  std::string text;
  bool quoted = false;
  for (std::size_t i = call.find('('); i < result; ++i) {
    const char c = call[i];
    if (!quoted) {
      quoted = c == '"';
    } else if (c == '"') {
      quoted = false;
    } else if (c == '\\' && i + 1 < result) {
      const char escaped = call[++i];
      text += escaped == 'n' ? '\n' : escaped;
    } else {
      text += c;
    }
  }
  return text;
}

TEST(ColletOnPipes, WritesEachLineOfTheDialogInOneWrite) {
  // The process id keeps this log apart from the same test's run under memcheck,
  // which ctest may run at the same time.
  const std::string log = testing::TempDir() + "collet_writes." + std::to_string(getpid()) + ".log";
  const std::string command = "printf '8\\n1\\n0.1\\n' | strace -o '" + log +
                              "' -e trace=write,writev -e signal=none -s 200 '" + kCollet +
                              "' | cat >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::ifstream calls(log);
  std::vector<std::string> written;
  for (std::string line; std::getline(calls, line);) {
    if (const std::optional<std::string> text = text_written(line)) written.push_back(*text);
  }
  std::remove(log.c_str());
  EXPECT_EQ(written, (std::vector<std::string>{
                         "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n",
                         "Number of stock polygon sides [6] ? ",
                         "Stock across flats dimension [0.1875 in] ? ",
                         "Collet slot width [0.045 in] ? ",
                         "\nRequired collet bore diameter = 1.0458 in\n",
                     }));
}

TEST(ColletOnPipes, WritesALongChartInWritesOfUpTo64KiB) {
  const std::string log = testing::TempDir() + "collet_chart." + std::to_string(getpid()) + ".log";
  const std::string command = "strace -o '" + log +
                              "' -e trace=write,writev -e signal=none -s 0 '" + kCollet +
                              "' --chart --flats 1/64:10000/64:1/64 | wc -c > '" + log + ".size'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream calls(log);
  std::size_t writes = 0;
  std::size_t written = 0;
  for (std::string line; std::getline(calls, line);) {
    if (!line.starts_with("write(1, ") && !line.starts_with("writev(1, ")) continue;
    const std::size_t bytes = std::stoul(line.substr(line.rfind("= ") + 2));
    EXPECT_LE(bytes, 64u * 1024) << line;
    ++writes;
    written += bytes;
  }
  std::size_t size = 0;
  std::ifstream(log + ".size") >> size;
  std::remove(log.c_str());
  std::remove((log + ".size").c_str());
  EXPECT_EQ(written, size);
  EXPECT_GT(size, 500000u);  // 10,002 lines of some 58 characters
  // Each write but the last fills the 64 KiB but for less than a row of the chart.
  EXPECT_LE(writes, size / (64 * 1024 - 100) + 1) << writes << " writes of " << size << " bytes";
}

}  // namespace
