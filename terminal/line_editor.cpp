// SPDX-License-Identifier: MIT
// The line editor of a terminal, on libedit: the terminal it draws on, every key, its
// signals, and reading one edited line with the replies recalled for its question.
#include "terminal/line_editor.h"

#include "terminal/console.h"
#include "terminal/descriptor.h"
#include "terminal/output.h"
#include "terminal/reply_history.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>

// Last: the terminal database's header defines macros with common names.
#include <term.h>

namespace terminal::detail {
namespace {

using Terminal = Console::Terminal;

// The editor's part of the console's state.
Console::Editor& editor() noexcept {
  return console().editor;
}

const char* editor_prompt(EditLine*) {
  return editor().prompt.c_str();
}

bool usable(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// What TERM tells of the terminal, for the editor: it needs a screen that can be
// redrawn in place and a way to move the cursor back over the line.
enum class TerminalType : unsigned char {
  unset,          // no TERM, or an empty one: not driven
  dumb,           // "dumb": not driven
  cannot_redraw,  // the database says it cannot move the cursor back: not driven
  described,      // the database describes it: driven as it says
  undescribed,    // not in the database (or there is none): driven as an ANSI terminal
};

TerminalType terminal_type(const char* type) {
  if (type == nullptr || *type == '\0') return TerminalType::unset;
  if (std::string_view(type) == "dumb") return TerminalType::dumb;
  // No text is written: a failure is told by `status`, 1 for a hard-copy terminal, 0
  // for a type the database does not have, -1 where there is no database.
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != 0) {
    return status == 1 ? TerminalType::cannot_redraw : TerminalType::undescribed;
  }
  const bool drivable =
      tigetflag("hc") <= 0 && (usable(tigetstr("cub1")) || usable(tigetstr("cub")));
  del_curterm(cur_term);
  return drivable ? TerminalType::described : TerminalType::cannot_redraw;
}

// Says once, on standard error, why replies are read without the editor at a terminal.
void tell_editing_is_off(TerminalType type, const char* name) {
  if (type == TerminalType::unset) {
    write_error_line("line editing is off: TERM is not set, so a reply is read as typed");
  } else if (type == TerminalType::dumb) {
    write_error_line("line editing is off: TERM is dumb, so a reply is read as typed");
  } else {
    const QuotedText type_name = quoted(name);
    const std::string_view pieces[] = {
        "line editing is off: a terminal of type ", type_name,
        " cannot move the cursor back, so a reply is read as typed\n"};
    write_error_texts(pieces);
  }
}

// What the editor draws with on a terminal the database does not know: the ANSI
// sequences of a VT102, which nearly every terminal in use understands, by their
// termcap names.
constexpr const char* kAnsiCapabilities[][2] = {
    {"le", "\b"},       {"nd", "\033[C"},   {"up", "\033[A"},   {"do", "\n"},
    {"ce", "\033[K"},   {"cd", "\033[J"},   {"dc", "\033[P"},   {"DC", "\033[%dP"},
    {"im", "\033[4h"},  {"ei", "\033[4l"},  {"LE", "\033[%dD"}, {"RI", "\033[%dC"},
    {"UP", "\033[%dA"}, {"DO", "\033[%dB"}, {"bl", "\a"},       {"am", "yes"},
    {"xn", "yes"},
};

void take_ansi_capabilities(EditLine* line) {
  for (const auto& [name, value] : kAnsiCapabilities) {
    el_set(line, EL_SETTC, name, value, static_cast<const char*>(nullptr));
  }
}

// Deletes the character under the cursor; at the end of the line there is none.
unsigned char delete_under_cursor(EditLine* line) {
  const LineInfo* info = el_line(line);
  if (info->cursor == info->lastchar) return CC_ERROR;
  el_cursor(line, 1);
  el_deletestr(line, 1);
  return CC_REFRESH;
}

// Ctrl-D: the end of the input on an empty line, as at a terminal without the
// editor (and, like there, not echoed), else a delete of the character under the
// cursor.
unsigned char delete_or_end(EditLine* line, int) {
  const LineInfo* info = el_line(line);
  if (info->buffer == info->lastchar) return CC_EOF;
  return delete_under_cursor(line);
}

// Escape sequences. A key that is not a character reaches the editor as a sequence:
// a control sequence (ESC [, parameters, a final character), a single shift (ESC O
// and a character) or ESC before a key held with Alt. Every one is read whole, so
// that no part of it is ever typed into the reply: the keys below do what they do in
// a shell, and any other sequence rings the bell and changes nothing. ESC before a
// character that starts no sequence (Escape pressed, then a key; Alt with a key) rings
// the bell and the character is read as typed: the editor waits for no timeout, so
// that Escape then 25 reads 25 however slowly either arrives.
enum class Key : unsigned char {
  unknown,  // rings the bell
  insert,   // nothing to do: the editor always inserts
  up,
  down,
  left,
  right,
  word_left,
  word_right,
  home,
  end,
  delete_key,
};

// A sequence no key sends this long is no key: the bell, and it is dropped.
constexpr std::size_t kLongestSequence = 16;

struct Sequence {
  char introducer = '\0';  // '[' for a control sequence, 'O' for a single shift
  char parameters[kLongestSequence + 1] = {};
  char final_character = '\0';
  bool alt = false;               // ESC before it: the key was held with Alt (rxvt)
  bool console_function = false;  // ESC [ [ and a letter: the Linux console's F1 to F5
};

// The key a whole sequence stands for, as xterm, the Linux console, VT220 and rxvt
// send them. Ctrl and Alt with Left and Right move by words (xterm's modifier
// parameters 5 and 3, rxvt's ESC O d and c, and ESC before an arrow); Shift,
// function keys, Page Up and Down, Shift-Tab and every other key are unknown.
Key key_of(const Sequence& sequence) {
  if (sequence.console_function) return Key::unknown;
  const std::string_view parameters = sequence.parameters;
  const char final_character = sequence.final_character;
  const bool plain = parameters.empty() || parameters == "1";
  const bool word_modifier = parameters == "1;5" || parameters == "5" || parameters == "1;3" ||
                             parameters == "3" || (plain && sequence.alt);
  const auto arrow = [&](Key plain_key, Key word_key) {
    if (word_key != Key::unknown && word_modifier) return word_key;
    return plain && !sequence.alt ? plain_key : Key::unknown;
  };
  switch (final_character) {
    case 'A':
      return arrow(Key::up, Key::unknown);
    case 'B':
      return arrow(Key::down, Key::unknown);
    case 'C':
      return arrow(Key::right, Key::word_right);
    case 'D':
      return arrow(Key::left, Key::word_left);
    case 'H':
      return arrow(Key::home, Key::unknown);
    case 'F':
      return arrow(Key::end, Key::unknown);
    case 'c':
      return sequence.introducer == 'O' && parameters.empty() ? Key::word_right : Key::unknown;
    case 'd':
      return sequence.introducer == 'O' && parameters.empty() ? Key::word_left : Key::unknown;
    case '~':
      if (sequence.introducer != '[' || sequence.alt) return Key::unknown;
      if (parameters == "1" || parameters == "7") return Key::home;  // VT220, rxvt
      if (parameters == "4" || parameters == "8") return Key::end;
      if (parameters == "3") return Key::delete_key;
      if (parameters == "2") return Key::insert;
      return Key::unknown;
    default:
      return Key::unknown;
  }
}

// What a sequence's bytes are: ECMA-48's parameter, intermediate and final bytes.
bool is_parameter(wchar_t c) {
  return c >= 0x30 && c <= 0x3f;
}
bool is_intermediate(wchar_t c) {
  return c >= 0x20 && c <= 0x2f;
}
bool is_final(wchar_t c) {
  return c >= 0x40 && c <= 0x7e;
}

// Reads the rest of a sequence after its introducer: parameter bytes, intermediate
// bytes and the final character. rxvt ends its Shift keys with '$' ("ESC [ 2 $"),
// which is taken as their final character. A sequence cut short by a character no
// sequence holds (Escape, then "[2" and Enter, as a person types it; no terminal
// sends that) is no key: false, with everything after its ESC read as typed. False
// too, and dropped, for a sequence longer than any key sends.
bool read_sequence(EditLine* line, Sequence& sequence) {
  // What was read, for a sequence cut short: its introducer, then every character.
  wchar_t read_so_far[kLongestSequence + 4] = {static_cast<wchar_t>(sequence.introducer)};
  std::size_t read = 1;
  std::size_t held = 0;
  bool intermediate = false;
  while (read < kLongestSequence + 2) {
    wchar_t c = 0;
    if (el_wgetc(line, &c) != 1) return false;
    read_so_far[read++] = c;
    if (sequence.introducer == '[' && read == 2 && c == L'[') {
      sequence.console_function = true;
      continue;
    }
    if (is_final(c) || (c == L'$' && !intermediate && !sequence.console_function)) {
      sequence.final_character = static_cast<char>(c);
      return true;
    }
    if (is_parameter(c) && !intermediate && !sequence.console_function) {
      if (held == kLongestSequence) return false;  // its terminator keeps the last place
      sequence.parameters[held++] = static_cast<char>(c);
    } else if (is_intermediate(c) && !sequence.console_function) {
      intermediate = true;
    } else {
      read_so_far[read] = L'\0';
      el_wpush(line, read_so_far);
      return false;
    }
  }
  return false;
}

// The line as the editor holds it, and where its cursor stands.
struct LineAt {
  const wchar_t* start;
  const wchar_t* cursor;
  const wchar_t* end;
};

LineAt line_at(EditLine* line) {
  const LineInfoW* info = el_wline(line);
  return {info->buffer, info->cursor, info->lastchar};
}

bool is_blank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// Moves the cursor to `to` on the line; the bell when it stays where it is.
unsigned char move_cursor_to(EditLine* line, const wchar_t* to) {
  const LineAt at = line_at(line);
  if (to == at.cursor) return CC_ERROR;
  el_cursor(line, static_cast<int>(to - at.cursor));
  return CC_CURSOR;
}

// Words are what blanks part, as Ctrl-W deletes them: back to the start of the word
// at or before the cursor, forward to the end of the word at or after it.
const wchar_t* word_start_before(const LineAt& at) {
  const wchar_t* to = at.cursor;
  while (to > at.start && is_blank(to[-1]))
    --to;
  while (to > at.start && !is_blank(to[-1]))
    --to;
  return to;
}

const wchar_t* word_end_after(const LineAt& at) {
  const wchar_t* to = at.cursor;
  while (to < at.end && is_blank(*to))
    ++to;
  while (to < at.end && !is_blank(*to))
    ++to;
  return to;
}

// Puts `text` in the place of the whole line, the cursor at its end.
void replace_line(EditLine* line, const std::string& text) {
  const LineAt at = line_at(line);
  el_cursor(line, static_cast<int>(at.end - at.cursor));
  el_wdeletestr(line, static_cast<int>(at.end - at.start));
  if (!text.empty()) el_insertstr(line, text.c_str());
}

// Up (and Ctrl-P): the reply to this question before the one shown; the line being
// typed is kept for Down to come back to. The bell before the earliest.
unsigned char recall_earlier(EditLine* line, int) {
  Console::Editor& editor = terminal::detail::editor();
  if (editor.offered_at == 0) return CC_ERROR;
  try {
    if (editor.offered_at == editor.offered.size()) {
      const LineInfo* info = el_line(line);
      editor.typed_line.assign(info->buffer, info->lastchar);
    }
    replace_line(line, editor.offered[--editor.offered_at]);
  } catch (const std::bad_alloc&) {
    return CC_ERROR;
  }
  return CC_REFRESH;
}

// Down (and Ctrl-N): the reply after the one shown, and after the latest the line
// that was being typed. The bell on that line: there is nothing later.
unsigned char recall_later(EditLine* line, int) {
  Console::Editor& editor = terminal::detail::editor();
  if (editor.offered_at >= editor.offered.size()) return CC_ERROR;
  ++editor.offered_at;
  replace_line(line, editor.offered_at == editor.offered.size()
                         ? editor.typed_line
                         : editor.offered[editor.offered_at]);
  return CC_REFRESH;
}

// Does what the key does.
unsigned char act_on(EditLine* line, Key key) {
  const LineAt at = line_at(line);
  switch (key) {
    case Key::unknown:
      return CC_ERROR;
    case Key::insert:
      return CC_NORM;
    case Key::delete_key:
      return delete_under_cursor(line);
    case Key::up:
      return recall_earlier(line, 0);
    case Key::down:
      return recall_later(line, 0);
    case Key::left:
      return move_cursor_to(line, at.cursor > at.start ? at.cursor - 1 : at.cursor);
    case Key::right:
      return move_cursor_to(line, at.cursor < at.end ? at.cursor + 1 : at.cursor);
    case Key::home:
      return move_cursor_to(line, at.start);
    case Key::end:
      return move_cursor_to(line, at.end);
    case Key::word_left:
      return move_cursor_to(line, word_start_before(at));
    case Key::word_right:
      return move_cursor_to(line, word_end_after(at));
  }
  return CC_ERROR;
}

unsigned char act_on_sequence(EditLine* line, Sequence sequence) {
  return read_sequence(line, sequence) ? act_on(line, key_of(sequence)) : CC_ERROR;
}

// A character read after ESC that starts no key's sequence: the bell, and the
// character is read again as typed.
unsigned char ring_and_type(EditLine* line, wchar_t typed) {
  const wchar_t again[] = {typed, L'\0'};
  el_wpush(line, again);
  return CC_ERROR;
}

// ESC ESC: rxvt's Alt with a key that sends a sequence itself, or Escape pressed
// twice; what follows it otherwise is read as typed (a third ESC starts afresh).
unsigned char escape_twice(EditLine* line) {
  wchar_t c = 0;
  if (el_wgetc(line, &c) != 1) return CC_ERROR;
  if (c != L'[' && c != L'O') return ring_and_type(line, c);
  return act_on_sequence(line, {.introducer = static_cast<char>(c), .alt = true});
}

// ESC, the start of every key that is not a character; see Key.
unsigned char escape_key(EditLine* line, int) {
  wchar_t c = 0;
  if (el_wgetc(line, &c) != 1) return CC_ERROR;
  switch (c) {
    case L'[':
    case L'O':
      return act_on_sequence(line, {.introducer = static_cast<char>(c)});
    case L'\033':
      return escape_twice(line);
    case L'b':  // Alt-B and Alt-F, as in a shell
      return act_on(line, Key::word_left);
    case L'f':
      return act_on(line, Key::word_right);
    default:
      return ring_and_type(line, c);
  }
}

unsigned char ring_the_bell(EditLine*, int) {
  return CC_ERROR;
}

// The keys that move the cursor, bound for their control characters too (Ctrl-A,
// Ctrl-B, Ctrl-E, Ctrl-F), so that a key and its sequence do one and the same thing.
template <Key key>
unsigned char act_on_key(EditLine* line, int) {
  return act_on(line, key);
}

// The signals the editor catches while it reads a line to give the terminal back in
// its normal mode, and to put it in the editor's mode again after Ctrl-Z. Its handler
// hands each one caught on to the program's own handling of it, and the editor
// catches it again only once it reads the next line. (It also catches a resized
// window, SIGWINCH, and takes the new width at once; after one, the line is read on,
// as the editor's own reading does, and a second resize within the same line is
// drawn from the next line on.)
constexpr int kEditorSignals[] = {SIGINT, SIGTSTP, SIGQUIT, SIGHUP, SIGTERM, SIGCONT};

using SignalHandler = void (*)(int);

SignalHandler handler_of(int signal_number) {
  struct sigaction action {};
  sigaction(signal_number, nullptr, &action);
  return action.sa_handler;
}

// Whether one of the editor's signals has been caught since it set them for the line.
bool editor_caught_a_signal() {
  for (const int signal_number : kEditorSignals) {
    if (handler_of(signal_number) != editor().signal_handler) return true;
  }
  return false;
}

// The editor's reading of one character from the terminal, in the environment's
// character handling, as its own reading does (a byte that begins no character is
// dropped). A read that another signal interrupts is made again, and one that would
// block waits: neither ends the input. After one of the editor's own signals the
// read fails as interrupted, so that the line is read afresh (see edit_line).
int read_character(EditLine*, wchar_t* character) {
  // The editor's handler, the same for each of its signals (Console::Editor's
  // signal_handler): as found on the first read of a line, when the editor has just
  // set it, for Ctrl-\, which a person at a terminal has least likely pressed by then.
  SignalHandler& editors_handler = editor().signal_handler;
  if (editors_handler == nullptr) editors_handler = handler_of(SIGQUIT);
  std::mbstate_t state{};
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) {
      wchar_t decoded = L'\0';
      const std::size_t size = std::mbrtowc(&decoded, &byte, 1, &state);
      if (size == static_cast<std::size_t>(-2)) continue;  // more of the character to come
      if (size == static_cast<std::size_t>(-1)) {
        state = {};
        continue;
      }
      *character = decoded;
      return 1;
    }
    if (got == 0) return 0;
    const Failure failure = failure_of(errno);
    if (failure == Failure::final) return -1;
    if (editor_caught_a_signal()) {
      errno = EINTR;
      return -1;
    }
    // Polled once, not waited for through every signal as wait_until_ready does: an
    // editor's signal caught meanwhile is seen at the next read.
    if (failure == Failure::not_ready) {
      pollfd waiting{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
      ::poll(&waiting, 1, -1);
    }
  }
}

// Pushes the line read so far back to the editor as typed, for a line read afresh:
// its characters (never a control character, which no key types), then Ctrl-B back
// to where the cursor was.
void type_again(EditLine* line) {
  const LineInfoW* info = el_wline(line);
  std::wstring typed(info->buffer, info->lastchar);
  typed.append(static_cast<std::size_t>(info->lastchar - info->cursor), L'\x02');
  if (!typed.empty()) el_wpush(line, typed.c_str());
}

void close_editor() {
  Console::Editor& state = editor();
  if (state.line != nullptr) el_end(state.line);
  if (state.quiet != nullptr) std::fclose(state.quiet);
  state.line = nullptr;
  state.quiet = nullptr;
}

// Ctrl-W: deletes back to the blank before the word at the cursor, blanks after it
// first, as a shell's does: "1 1/4" leaves "1 ".
unsigned char delete_blank_word(EditLine* line, int) {
  const LineAt at = line_at(line);
  const wchar_t* from = word_start_before(at);
  if (from == at.cursor) return CC_ERROR;
  el_wdeletestr(line, static_cast<int>(at.cursor - from));
  return CC_REFRESH;
}

// The editor reads and draws characters as the environment's LC_CTYPE has them, so
// that a reply such as "4760 µm" or "¾" reaches the reply rule whole; where that
// category is the plain C locale (nothing set), as UTF-8, the encoding replies are read
// in. Only LC_CTYPE is set: number texts and their reading never depend on a locale.
void take_character_handling() {
  const char* taken = std::setlocale(LC_CTYPE, "");
  if (taken == nullptr || std::string_view(taken) == "C" || std::string_view(taken) == "POSIX") {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// Every control key, ESC and Backspace, bound here whatever the editor's defaults and
// the terminal's own settings bound them to, so that none does more than the README
// tells: Ctrl-A and Ctrl-E (start and end), Ctrl-B, F, P and N (Left, Right, Up and
// Down; type_again puts a cursor back with Ctrl-B), Ctrl-D and Ctrl-W as above,
// Ctrl-H and DEL (Backspace), Ctrl-K (delete to the end), Ctrl-L (draw the line
// again), Ctrl-U (delete the line) and Enter. Every other one rings the bell and
// changes nothing: Ctrl-R (no search), Ctrl-T (no transposing), Ctrl-V (no control
// character is ever typed into a reply), Ctrl-X and Ctrl-Y among them. Ctrl-C, Ctrl-Z
// and Ctrl-\ reach the editor only where the terminal sends no signal for them.
// ESC starts every key that is no character; see escape_key.
constexpr const char* kBell = "dialog-ring-the-bell";
constexpr const char* kBindings[][2] = {
    {"^@", kBell},
    {"^A", "dialog-home"},
    {"^B", "dialog-left"},
    {"^C", kBell},
    {"^D", "dialog-delete-or-end"},
    {"^E", "dialog-end"},
    {"^F", "dialog-right"},
    {"^G", kBell},
    {"^H", "em-delete-prev-char"},
    {"^I", kBell},
    {"^J", "ed-newline"},
    {"^K", "ed-kill-line"},
    {"^L", "ed-redisplay"},
    {"^M", "ed-newline"},
    {"^N", "dialog-recall-later"},
    {"^O", kBell},
    {"^P", "dialog-recall-earlier"},
    {"^Q", kBell},
    {"^R", kBell},
    {"^S", kBell},
    {"^T", kBell},
    {"^U", "em-kill-line"},
    {"^V", kBell},
    {"^W", "dialog-delete-word"},
    {"^X", kBell},
    {"^Y", kBell},
    {"^Z", kBell},
    {"\\e", "dialog-escape"},
    {"^\\", kBell},
    {"^]", kBell},
    {"^^", kBell},
    {"^_", kBell},
    {"^?", "em-delete-prev-char"},
};

// The characters from U+0080 to U+00FF, which the editor's defaults bind as keys held
// with Meta: the C1 controls ring the bell, the rest (a no-break space, "µ", "¾") are
// typed.
void bind_latin_1(EditLine* line) {
  for (wchar_t c = 0x80; c <= 0xff; ++c) {
    const wchar_t key[] = {c, L'\0'};
    el_wset(line, EL_BIND, key, c < 0xa0 ? L"dialog-ring-the-bell" : L"ed-insert",
            static_cast<const wchar_t*>(nullptr));
  }
}

// The editor's commands of our own, each bound below by its name.
struct Command {
  const wchar_t* name;
  const wchar_t* help;
  unsigned char (*function)(EditLine*, int);
};

constexpr Command kCommands[] = {
    {L"dialog-delete-or-end", L"Delete a character, or end the input", delete_or_end},
    {L"dialog-delete-word", L"Delete back to the previous blank", delete_blank_word},
    {L"dialog-recall-earlier", L"The reply before", recall_earlier},
    {L"dialog-recall-later", L"The reply after", recall_later},
    {L"dialog-left", L"A character to the left", act_on_key<Key::left>},
    {L"dialog-right", L"A character to the right", act_on_key<Key::right>},
    {L"dialog-home", L"To the start of the line", act_on_key<Key::home>},
    {L"dialog-end", L"To the end of the line", act_on_key<Key::end>},
    {L"dialog-escape", L"Read a key that is no character whole", escape_key},
    {L"dialog-ring-the-bell", L"Ignore the key", ring_the_bell},
};

bool open_editor(TerminalType type) {
  take_character_handling();
  Console::Editor& editor = terminal::detail::editor();
  // On a type the database does not know the editor says so, and that it draws as a
  // dumb terminal, where it is opened: to nobody, since it draws as an ANSI one.
  if (type == TerminalType::undescribed) editor.quiet = std::fopen("/dev/null", "w");
  editor.line = el_init("dialog", stdin, stdout, editor.quiet != nullptr ? editor.quiet : stderr);
  if (editor.line == nullptr) {
    close_editor();
    return false;
  }
  if (history_file_wanted()) {
    editor.history_file = history_file_path();
    editor.recalled = read_history_file(editor.history_file);
  }
  el_set(editor.line, EL_EDITOR, "emacs");
  if (type == TerminalType::undescribed) take_ansi_capabilities(editor.line);
  // The editor gives the terminal back in its normal mode before Ctrl-C, Ctrl-Z or a
  // hang-up take their usual course, and redraws the line when the window is resized.
  el_set(editor.line, EL_SIGNAL, 1);
  el_set(editor.line, EL_PROMPT, editor_prompt);
  el_set(editor.line, EL_GETCFN, read_character);
  // Through the wide interface, which keeps the names as given: the narrow one copies
  // them and never frees the copies.
  for (const Command& command : kCommands) {
    el_wset(editor.line, EL_ADDFN, command.name, command.help, command.function);
  }
  for (const auto& [keys, command] : kBindings) {
    el_set(editor.line, EL_BIND, keys, command, static_cast<const char*>(nullptr));
  }
  bind_latin_1(editor.line);
  std::atexit(close_editor);
  return true;
}

// Up and Down go through the earlier replies to this question only, from the line
// being typed, which Down comes back to.
void offer_replies_to(std::string_view question) {
  Console::Editor& editor = terminal::detail::editor();
  editor.offered.clear();
  for (const RecalledReply& earlier : editor.recalled) {
    if (earlier.question == question) editor.offered.push_back(earlier.reply);
  }
  editor.offered_at = editor.offered.size();
  editor.typed_line.clear();
}

// Keeps a reply for recall, and in the history file where the user asked for one:
// written with the file's entries as they stand now, so that runs side by side each
// add their own, and said once when it cannot be written. From then on the replies
// are kept for the run only, as without a file: what the file reads back (nothing, or
// what it held before) would stand in for the replies of this run.
void keep_reply(std::string_view question, std::string_view reply) {
  Console::Editor& editor = terminal::detail::editor();
  if (reply.empty()) return;
  if (editor.history_file.empty()) {
    remember(editor.recalled, question, reply);
    return;
  }
  std::vector<RecalledReply> replies = read_history_file(editor.history_file);
  remember(replies, question, reply);
  if (write_history_file(editor.history_file, replies)) {
    editor.recalled = std::move(replies);
    return;
  }
  const char* why = std::strerror(errno);
  if (!editor.history_file_failed) {
    editor.history_file_failed = true;
    const QuotedText file = quoted(editor.history_file);
    const std::string_view pieces[] = {"replies are not kept across runs: ", file,
                                       " cannot be written (", why, ")\n"};
    write_error_texts(pieces);
  }
  remember(editor.recalled, question, reply);
  editor.history_file.clear();
}

}  // namespace

bool editing_terminal() noexcept {
  Terminal& terminal = editor().terminal;
  if (terminal == Terminal::driven) return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (terminal == Terminal::not_driven || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return false;
  }
  try {
    const char* name = std::getenv("TERM");
    const TerminalType type = terminal_type(name);
    const bool drivable = type == TerminalType::described || type == TerminalType::undescribed;
    if (!drivable) tell_editing_is_off(type, name);
    terminal = drivable && open_editor(type) ? Terminal::driven : Terminal::not_driven;
  } catch (const std::bad_alloc&) {
    close_editor();
    terminal = Terminal::not_driven;
  }
  return terminal == Terminal::driven;
}

bool editor_input_ended() noexcept {
  return editor().input_ended;
}

EditedLine edit_line(std::string_view question, std::string_view prompt,
                     std::size_t longest_reply) noexcept {
  Console::Editor& editor = detail::editor();
  // The input may also have ended at a question read without the editor.
  if (editor.line == nullptr || editor.input_ended || std::feof(stdin)) {
    write_text(prompt);  // asked all the same, and answered by the end of the input
    return {};
  }
  try {
    editor.prompt.assign(prompt);
    offer_replies_to(question);
    int count = 0;
    const char* text = el_gets(editor.line, &count);
    // One of the editor's own signals interrupted the line (the run continued after
    // Ctrl-Z): the line is read afresh from what was typed, which sets the editor's
    // signals again, drawn again from the start of its row.
    while (text == nullptr && count < 0 && errno == EINTR) {
      type_again(editor.line);
      write_text("\r");
      text = el_gets(editor.line, &count);
    }
    if (text == nullptr || count <= 0) {
      editor.input_ended = true;
      return {.got_line = false, .error = count < 0, .text = {}};
    }
    editor.last.assign(text, static_cast<std::size_t>(count));
    if (editor.last.ends_with('\n')) editor.last.pop_back();
    // A reply too long to be used is not offered again.
    if (editor.last.size() <= longest_reply) keep_reply(question, editor.last);
    return {.got_line = true, .text = editor.last};
  } catch (const std::bad_alloc&) {
    editor.input_ended = true;
    return {.got_line = false, .error = true, .text = {}};
  }
}

}  // namespace terminal::detail
