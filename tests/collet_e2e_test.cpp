// SPDX-License-Identifier: MIT
// The calculator as the shop runs it: the real executable, its standard input and
// output on pipes or on a pseudo-terminal, and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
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
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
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

// Standard input and output on a terminal 80 columns wide, as when a machinist types
// the answers, with TERM set to `term` (unset when empty). The terminal echoes what is
// typed and writes every newline as "\r\n".
Child start_on_terminal(const std::string& term, const char* program = kCollet,
                        const char* ctype = nullptr, const char* option = nullptr) {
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

// A terminal the line editor does not drive reads as a terminal always has: its own
// echo, byte for byte, and no escape sequence from the program.
class ColletOnAPlainTerminal : public testing::TestWithParam<std::string> {};

TEST_P(ColletOnAPlainTerminal, EveryReplyEmptyShowsTheDefaults) {
  const Outcome run = converse(start_on_terminal(GetParam()), {"", "", ""});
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

TEST_P(ColletOnAPlainTerminal, TypedRepliesStandAfterTheirPrompts) {
  const Outcome run = converse(start_on_terminal(GetParam()), {"8", "1", "0.1"});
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

// A message on standard error stands where the result line would: below the empty
// line, a warning right above the result line, a job without a bore in its place.
TEST_P(ColletOnAPlainTerminal, MessagesStandWhereTheResultLineDoes) {
  Outcome run = converse(start_on_terminal(GetParam()), {"-6", "", ""});
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            "Number of stock polygon sides [6] ? -6",
                            "Stock across flats dimension [0.1875 in] ? ",
                            "Collet slot width [0.045 in] ? ",
                            "",
                            "warning: a polygon has at least 3 sides",
                            "Required collet bore diameter = 0.2466 in",
                        }));
  EXPECT_EQ(run.status, 0);

  // 1/16 in hex: slots meet in the middle of a flat at 1/16 in sin 30 degrees, 1/32 in.
  run = converse(start_on_terminal(GetParam()), {"", "1/16", ""});
  EXPECT_EQ(run.output, terminal_lines({
                            "",
                            "CYLINDRICAL COLLETS FOR POLYGONAL STOCK",
                            "",
                            "Number of stock polygon sides [6] ? ",
                            "Stock across flats dimension [0.1875 in] ? 1/16",
                            "Collet slot width [0.045 in] ? ",
                            "",
                            "No bore diameter: 0.045 in slots leave no jaw on 1/16 in hex stock; "
                            "the widest slot that leaves one is 0.0312 in.",
                        }));
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(TermValues, ColletOnAPlainTerminal,
                         testing::Values("dumb", "", "no-such-terminal"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param == "dumb" ? std::string("Dumb")
                                  : info.param.empty() ? std::string("Unset")
                                                       : std::string("Unknown");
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
std::string shown_on_screen(const Outcome& run, int columns = 80) {
  const test_support::Screen screen = test_support::render(run.output, columns);
  EXPECT_TRUE(screen.unknown.empty()) << "unknown sequence " << screen.unknown.front();
  const std::string text = test_support::screen_text(screen);
  EXPECT_EQ(text.find_first_of("\x1b^"), std::string::npos) << text;
  return text;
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
        KeySequence{"xterm Alt-X", "\x1bx"},
        KeySequence{"xterm Alt-5",
                    "\x1b"
                    "5"},
        KeySequence{"xterm Alt-Shift-F",
                    "\x1b"
                    "F"},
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

TEST(ColletOnAnEditingTerminal, UpRecallsAnEarlierReply) {
  // The empty reply to the first question is not kept; Up Up at the third question
  // goes back past 3/8 to 10, Down comes forward to 3/8 again, and its 8 becomes a 4.
  // Slots of 3/4 in leave no jaw on that stock: the widest that does is
  // 3/8 in sin 18 degrees, 0.11588 in.
  const Outcome run = converse(start_on_editing_terminal(),
                               {"10", "3/8", keys({kUp, kUp, kDown, kBackspace, "4"})});
  EXPECT_EQ(shown_on_screen(run), screen_lines({
                                      "Number of stock polygon sides [6] ? 10",
                                      "Stock across flats dimension [0.1875 in] ? 3/8",
                                      "Collet slot width [0.045 in] ? 3/4",
                                      "",
                                      "No bore diameter: 3/4 in slots leave no jaw on 3/8 in "
                                      "10-sided stock; the widest slot that leaves one is "
                                      "0.1158 in.",
                                  }));
}

TEST(ColletOnAnEditingTerminal, AReplyLongerThanTheLimitIsAskedAgain) {
  // Nor is it kept for recall: Up at the question asked again finds nothing, and the 5
  // typed after it is the whole reply.
  const Outcome run =
      converse(start_on_editing_terminal(), {std::string(300, '7'), keys({kUp, "5"}), "", ""});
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
    EXPECT_EQ(shown_on_screen(run),
              screen_lines({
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
        screen_lines({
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
  EXPECT_EQ(shown_on_screen(run),
            screen_lines({"Number of stock polygon sides [6] ? 8 sides",
                          "  '8 sides' has a word after its number: type the number alone",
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
    const std::string screen = test_support::screen_text(test_support::render(run.output));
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
    EXPECT_EQ(shown_on_screen(run), screen_lines({prompts, result_line(6, 0.1875, 0.045)}));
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
