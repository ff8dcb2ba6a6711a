// SPDX-License-Identifier: MIT
// The terminal's line editor: opening it, its key bindings, and reading one edited
// line with the run's history.
// The line editor of a terminal, on libedit: its keys, its signals, its reading.
#include "terminal/line_editor.h"

#include "terminal/console.h"
#include "terminal/output.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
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

// What the editor needs of the terminal: a type the database knows, a screen that
// can be redrawn in place, and a way to move the cursor back over the line.
bool terminal_is_drivable() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || std::string_view(type) == "dumb") return false;
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != 0) return false;  // no error text written
  const bool drivable =
      tigetflag("hc") <= 0 && (usable(tigetstr("cub1")) || usable(tigetstr("cub")));
  del_curterm(cur_term);
  return drivable;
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
// a shell, and any other sequence rings the bell and changes nothing.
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

// A sequence no key sends this long is no key: the bell, and what follows is typed.
constexpr std::size_t kLongestSequence = 16;

struct Sequence {
  char introducer = '\0';  // '[' for a control sequence, 'O' for a single shift
  char parameters[kLongestSequence + 1] = {};
  char final_character = '\0';
  bool alt = false;  // ESC before it: the key was held with Alt (rxvt)
};

// The key a whole sequence stands for, as xterm, the Linux console, VT220 and rxvt
// send them. Ctrl and Alt with Left and Right move by words (xterm's modifier
// parameters 5 and 3, rxvt's ESC O d and c, and ESC before an arrow); Shift,
// function keys, Page Up and Down, Shift-Tab and every other key are unknown.
Key key_of(const Sequence& sequence) {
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
      if (parameters == "1" || parameters == "7") return Key::home;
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
// which is taken as their final character. False, with the bell, for a sequence cut
// short by a character no sequence holds (that character, such as Enter, is then
// read as typed) or one longer than any key sends.
bool read_sequence(EditLine* line, Sequence& sequence) {
  std::size_t held = 0;
  bool intermediate = false;
  // The Linux console's F1 to F5: ESC [ [ and a letter.
  bool console_function_key = false;
  for (std::size_t read = 0; read <= kLongestSequence; ++read) {
    wchar_t c = 0;
    if (el_wgetc(line, &c) != 1) return false;
    if (sequence.introducer == '[' && read == 0 && c == L'[') {
      console_function_key = true;
      continue;
    }
    if (console_function_key || is_final(c) || (c == L'$' && !intermediate)) {
      sequence.final_character = static_cast<char>(c);
      return true;
    }
    if (is_parameter(c) && !intermediate) {
      if (held == kLongestSequence) return false;  // its terminator keeps the last place
      sequence.parameters[held++] = static_cast<char>(c);
    } else if (is_intermediate(c)) {
      intermediate = true;
    } else {
      const wchar_t typed[] = {c, L'\0'};
      el_wpush(line, typed);
      return false;
    }
  }
  return false;
}

// Does what the key does: a key the editor has a command for is handed to it as the
// control key of that command (bound below), so that it acts exactly as that key.
unsigned char act_on(EditLine* line, Key key) {
  const char* command_key = nullptr;
  switch (key) {
    case Key::unknown:
      return CC_ERROR;
    case Key::insert:
      return CC_NORM;
    case Key::delete_key:
      return delete_under_cursor(line);
    case Key::up:
      command_key = "\x10";  // Ctrl-P
      break;
    case Key::down:
      command_key = "\x0e";  // Ctrl-N
      break;
    case Key::left:
      command_key = "\x02";  // Ctrl-B
      break;
    case Key::right:
      command_key = "\x06";  // Ctrl-F
      break;
    case Key::home:
      command_key = "\x01";  // Ctrl-A
      break;
    case Key::end:
      command_key = "\x05";  // Ctrl-E
      break;
    case Key::word_left:
      command_key = "\033b";  // Alt-B
      break;
    case Key::word_right:
      command_key = "\033f";  // Alt-F
      break;
  }
  el_push(line, command_key);
  return CC_NORM;
}

unsigned char control_sequence(EditLine* line, int) {
  Sequence sequence{.introducer = '['};
  return read_sequence(line, sequence) ? act_on(line, key_of(sequence)) : CC_ERROR;
}

unsigned char single_shift(EditLine* line, int) {
  Sequence sequence{.introducer = 'O'};
  return read_sequence(line, sequence) ? act_on(line, key_of(sequence)) : CC_ERROR;
}

// ESC ESC: rxvt's Alt with a key that sends a sequence itself, or Escape pressed
// twice. What follows a second ESC that starts no sequence is read as typed.
unsigned char escape_twice(EditLine* line, int) {
  wchar_t c = 0;
  if (el_wgetc(line, &c) != 1) return CC_ERROR;
  if (c != L'[' && c != L'O') {
    const wchar_t typed[] = {c, L'\0'};
    el_wpush(line, typed);
    return CC_ERROR;
  }
  Sequence sequence{.introducer = static_cast<char>(c), .alt = true};
  return read_sequence(line, sequence) ? act_on(line, key_of(sequence)) : CC_ERROR;
}

unsigned char ring_the_bell(EditLine*, int) {
  return CC_ERROR;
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

// The editor's handler, the same for each of its signals (Console::Editor's
// signal_handler): as found on the first read of a line, when the editor has just set
// it, for Ctrl-\, which a person at a terminal has least likely pressed by then.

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
    const int error = errno;
    if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return -1;
    if (editor_caught_a_signal()) {
      errno = EINTR;
      return -1;
    }
    if (error != EINTR) {
      pollfd waiting{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
      ::poll(&waiting, 1, -1);
    }
  }
}

// Pushes the line read so far back to the editor as typed, for a line read afresh:
// its characters (control characters quoted with Ctrl-V, so that they stand as
// they stood), then Ctrl-B back to where the cursor was.
void type_again(EditLine* line) {
  const LineInfoW* info = el_wline(line);
  std::wstring typed;
  for (const wchar_t* at = info->buffer; at < info->lastchar; ++at) {
    if (*at < L' ' || *at == L'\x7f') typed += L'\x16';
    typed += *at;
  }
  typed.append(static_cast<std::size_t>(info->lastchar - info->cursor), L'\x02');
  if (!typed.empty()) el_wpush(line, typed.c_str());
}

void close_editor() {
  Console::Editor& state = editor();
  if (state.line != nullptr) el_end(state.line);
  if (state.replies != nullptr) history_end(state.replies);
  state.line = nullptr;
  state.replies = nullptr;
}

// Ctrl-W: deletes back to the blank before the word at the cursor, blanks after it
// first, as a shell's does: "1 1/4" leaves "1 ".
unsigned char delete_blank_word(EditLine* line, int) {
  const LineInfoW* info = el_wline(line);
  const wchar_t* from = info->cursor;
  while (from > info->buffer && (from[-1] == L' ' || from[-1] == L'\t'))
    --from;
  while (from > info->buffer && from[-1] != L' ' && from[-1] != L'\t')
    --from;
  if (from == info->cursor) return CC_ERROR;
  el_wdeletestr(line, static_cast<int>(info->cursor - from));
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

// Keys bound beyond the editor's defaults: Ctrl-D and Ctrl-W as above; the control keys the
// escape sequences are handed to as their commands, and Ctrl-V, with which a line
// read afresh quotes its control characters (bound here, so that they mean what
// act_on and type_again take them for); and every escape sequence, through the functions
// above: the whole of ESC [ and ESC O, ESC ESC, and Alt-B and Alt-F, which move by
// words. Every other key held with Alt, ESC and a printable character, rings the bell
// (bound in open_editor).
constexpr const char* kBindings[][2] = {
    {"^D", "dialog-delete-or-end"},  {"^W", "dialog-delete-word"},
    {"^P", "ed-prev-history"},       {"^N", "ed-next-history"},
    {"^B", "ed-prev-char"},          {"^F", "ed-next-char"},
    {"^A", "ed-move-to-beg"},        {"^E", "ed-move-to-end"},
    {"^V", "ed-quoted-insert"},      {"\\e[", "dialog-control-sequence"},
    {"\\eO", "dialog-single-shift"}, {"\\e\\e", "dialog-escape-twice"},
    {"\\eb", "ed-prev-word"},        {"\\ef", "em-next-word"},
};

// Alt with a printable key other than those bound above: ESC and the character.
void bind_other_alt_keys(EditLine* line) {
  for (char c = ' '; c <= '~'; ++c) {
    if (c == '[' || c == 'O' || c == 'b' || c == 'f') continue;
    // "\e", then the character, escaped where the binding's notation would read it.
    const bool escaped = c == '\\' || c == '^';
    const char keys[] = {'\\', 'e', escaped ? '\\' : c, escaped ? c : '\0', '\0'};
    el_set(line, EL_BIND, keys, "dialog-ring-the-bell", static_cast<const char*>(nullptr));
  }
}

bool open_editor() {
  take_character_handling();
  Console::Editor& editor = terminal::detail::editor();
  editor.line = el_init("dialog", stdin, stdout, stderr);
  editor.replies = history_init();
  if (editor.line == nullptr || editor.replies == nullptr) {
    close_editor();
    return false;
  }
  HistEvent event;
  history(editor.replies, &event, H_SETSIZE, kHistoryEntries);
  history(editor.replies, &event, H_SETUNIQUE, 1);
  el_set(editor.line, EL_EDITOR, "emacs");
  // The editor gives the terminal back in its normal mode before Ctrl-C, Ctrl-Z or a
  // hang-up take their usual course, and redraws the line when the window is resized.
  el_set(editor.line, EL_SIGNAL, 1);
  el_set(editor.line, EL_HIST, history, editor.replies);
  el_set(editor.line, EL_PROMPT, editor_prompt);
  el_set(editor.line, EL_GETCFN, read_character);
  // Through the wide interface, which keeps the names as given: the narrow one copies
  // them and never frees the copies.
  el_wset(editor.line, EL_ADDFN, L"dialog-delete-or-end", L"Delete a character, or end the input",
          delete_or_end);
  el_wset(editor.line, EL_ADDFN, L"dialog-delete-word", L"Delete back to the previous blank",
          delete_blank_word);
  el_wset(editor.line, EL_ADDFN, L"dialog-control-sequence", L"Read a control sequence whole",
          control_sequence);
  el_wset(editor.line, EL_ADDFN, L"dialog-single-shift", L"Read a single shift sequence whole",
          single_shift);
  el_wset(editor.line, EL_ADDFN, L"dialog-escape-twice", L"Read an Alt key's sequence whole",
          escape_twice);
  el_wset(editor.line, EL_ADDFN, L"dialog-ring-the-bell", L"Ignore the key", ring_the_bell);
  bind_other_alt_keys(editor.line);
  for (const auto& [keys, command] : kBindings) {
    el_set(editor.line, EL_BIND, keys, command, static_cast<const char*>(nullptr));
  }
  std::atexit(close_editor);
  return true;
}

}  // namespace

bool editing_terminal() noexcept {
  Terminal& terminal = editor().terminal;
  if (terminal == Terminal::driven) return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (terminal == Terminal::not_driven || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return false;
  }
  try {
    terminal = terminal_is_drivable() && open_editor() ? Terminal::driven : Terminal::not_driven;
  } catch (const std::bad_alloc&) {
    close_editor();
    terminal = Terminal::not_driven;
  }
  return terminal == Terminal::driven;
}

bool editor_input_ended() noexcept {
  return editor().input_ended;
}

EditedLine edit_line(std::string_view prompt, std::size_t longest_reply) noexcept {
  Console::Editor& editor = detail::editor();
  // The input may also have ended at a question read without the editor.
  if (editor.line == nullptr || editor.input_ended || std::feof(stdin)) {
    write_text(prompt);  // asked all the same, and answered by the end of the input
    return {};
  }
  try {
    editor.prompt.assign(prompt);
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
    if (!editor.last.empty() && editor.last.size() <= longest_reply) {
      HistEvent event;
      history(editor.replies, &event, H_ENTER, editor.last.c_str());
    }
    return {.got_line = true, .text = editor.last};
  } catch (const std::bad_alloc&) {
    editor.input_ended = true;
    return {.got_line = false, .error = true, .text = {}};
  }
}

}  // namespace terminal::detail
