#include "terminal/line_editor.h"

#include "terminal/output.h"

#include <histedit.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

// Last: the terminal database's header defines macros with common names.
#include <term.h>

namespace terminal::detail {
namespace {

// Earlier replies kept for recall; a session asks a handful of questions.
constexpr int kHistoryEntries = 100;

struct Editor {
  EditLine* line = nullptr;
  History* history = nullptr;
  std::string prompt;  // what the prompt callback hands the editor
  std::string last;    // the last line read, without its newline
  bool input_ended = false;
};

enum class Terminal { untried, not_driven, driven };

Terminal terminal = Terminal::untried;
Editor editor;

const char* editor_prompt(EditLine*) {
  return editor.prompt.c_str();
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

// Ctrl-D: the end of the input on an empty line, as at a terminal without the
// editor (and, like there, not echoed), else a delete of the character under the
// cursor.
unsigned char delete_or_end(EditLine* line, int) {
  const LineInfo* info = el_line(line);
  if (info->buffer == info->lastchar) return CC_EOF;
  if (info->cursor == info->lastchar) return CC_ERROR;
  el_cursor(line, 1);
  el_deletestr(line, 1);
  return CC_REFRESH;
}

void close_editor() {
  if (editor.line != nullptr) el_end(editor.line);
  if (editor.history != nullptr) history_end(editor.history);
  editor.line = nullptr;
  editor.history = nullptr;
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

// Keys bound beyond the editor's defaults: Ctrl-D and Ctrl-W as above; and the Home,
// End and Delete keys of the terminals that send these sequences for them.
constexpr const char* kBindings[][2] = {
    {"^D", "dialog-delete-or-end"},    {"^W", "dialog-delete-word"}, {"\\e[1~", "ed-move-to-beg"},
    {"\\e[7~", "ed-move-to-beg"},      {"\\e[4~", "ed-move-to-end"}, {"\\e[8~", "ed-move-to-end"},
    {"\\e[3~", "ed-delete-next-char"},
};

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

bool open_editor() {
  take_character_handling();
  editor.line = el_init("dialog", stdin, stdout, stderr);
  editor.history = history_init();
  if (editor.line == nullptr || editor.history == nullptr) {
    close_editor();
    return false;
  }
  HistEvent event;
  history(editor.history, &event, H_SETSIZE, kHistoryEntries);
  history(editor.history, &event, H_SETUNIQUE, 1);
  el_set(editor.line, EL_EDITOR, "emacs");
  // The editor gives the terminal back in its normal mode before Ctrl-C, Ctrl-Z or a
  // hang-up take their usual course, and redraws the line when the window is resized.
  el_set(editor.line, EL_SIGNAL, 1);
  el_set(editor.line, EL_HIST, history, editor.history);
  el_set(editor.line, EL_PROMPT, editor_prompt);
  // Through the wide interface, which keeps the names as given: the narrow one copies
  // them and never frees the copies.
  el_wset(editor.line, EL_ADDFN, L"dialog-delete-or-end", L"Delete a character, or end the input",
          delete_or_end);
  el_wset(editor.line, EL_ADDFN, L"dialog-delete-word", L"Delete back to the previous blank",
          delete_blank_word);
  for (const auto& [keys, command] : kBindings) {
    el_set(editor.line, EL_BIND, keys, command, static_cast<const char*>(nullptr));
  }
  std::atexit(close_editor);
  return true;
}

}  // namespace

bool editing_terminal() noexcept {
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
  return editor.input_ended;
}

EditedLine edit_line(std::string_view prompt) noexcept {
  // The input may also have ended at a question read without the editor.
  if (editor.line == nullptr || editor.input_ended || std::feof(stdin)) {
    write_text(prompt);  // asked all the same, and answered by the end of the input
    return {};
  }
  try {
    editor.prompt.assign(prompt);
    int count = 0;
    const char* text = el_gets(editor.line, &count);
    if (text == nullptr || count <= 0) {
      editor.input_ended = true;
      return {.got_line = false, .error = count < 0, .text = {}};
    }
    editor.last.assign(text, static_cast<std::size_t>(count));
    if (editor.last.ends_with('\n')) editor.last.pop_back();
    if (!editor.last.empty()) {
      HistEvent event;
      history(editor.history, &event, H_ENTER, editor.last.c_str());
    }
    return {.got_line = true, .text = editor.last};
  } catch (const std::bad_alloc&) {
    editor.input_ended = true;
    return {.got_line = false, .error = true, .text = {}};
  }
}

}  // namespace terminal::detail
