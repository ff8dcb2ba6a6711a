// SPDX-License-Identifier: MIT
// The console's state: everything the terminal layer keeps from one call to the
// next, in one place. (What the dialog kit keeps of its questions is its own:
// dialog/kit_state.h.)
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/output.h"
#include "terminal/reply_history.h"

// The line editor's own type (<histedit.h>: EditLine), named here without its
// header, whose macros stay in the one file that drives the editor.
struct editline;

namespace terminal {

// One Console holds the whole state of standard input, standard output and error,
// and the line editor, for every part of the program that reaches them through
// this layer. Its lifetime is the process's: it is a static object, made before main
// runs, with every flag off and nothing allocated; it starts to record with the first
// text written or the first question asked, and nothing resets it but restart_input()
// (for the tests and the fuzzer). The editor part is opened by the first question
// asked at a terminal the editor drives and closed at the process's exit, by a handler
// registered with atexit then, so before the Console's own strings are destroyed.
//
// A shared kit holds its own copy of this layer, and so its own Console, which its
// questions record in; a program that also writes through the layer (its heading,
// results and messages) keeps its own writes' record in its own copy. What the caller
// needs of the kit's record it learns through the kit's API: dialog_output_lost().
struct Console {
  struct Input {
    bool lost = false;               // a read was lost; see input_lost()
    std::size_t lines = 0;           // lines given so far; see lines_read()
    bool taken_as_terminal = false;  // see take_input_as_terminal()
    // Whether Ctrl-C at the question being asked ends its line on standard output
    // first (a terminal), read by the handler of SIGINT; see line_input.cpp.
    volatile std::sig_atomic_t end_line_on_interrupt = 0;
  };
  struct Output {
    // Whether a text failed to reach standard output or standard error, for the rest
    // of the process, as a stream's error indicator would be; see output_failed().
    bool standard_output_failed = false;
    bool standard_error_failed = false;
    // Standard output's text while a GatheredOutput is on: in static storage, as
    // the Console is, so nothing is allocated for it. Only its first `gathered`
    // characters are ever read; it has no initializer of its own, so that the
    // Console's start-up does not write 64 KiB that static storage holds zeroed.
    bool gathering = false;
    std::size_t gathered = 0;
    std::array<char, kGatheredSize> text;
  };
  enum class Terminal : std::uint8_t { untried, not_driven, driven };
  struct Editor {
    Terminal terminal = Terminal::untried;  // decided on the first question at a terminal
    struct editline* line = nullptr;        // the editor's state, from open to close
    std::FILE* quiet = nullptr;             // where the editor's own complaints go, if not stderr
    std::string prompt;                     // what the prompt callback hands the editor
    std::string last;                       // the last line read, without its newline
    std::vector<detail::RecalledReply> recalled;  // every question's replies, oldest first
    std::vector<std::string> offered;  // those to the question asked, which Up and Down show
    std::size_t offered_at = 0;        // the one shown; offered.size() for the line typed
    std::string typed_line;            // the line typed, kept while an earlier one is shown
    std::string history_file;          // where they are kept; "" for the run only
    bool history_file_failed = false;  // it could not be written, and was said so
    bool input_ended = false;          // see editor_input_ended()
    // The editor's handler of its signals, as found at the first read; see
    // line_editor.cpp.
    void (*signal_handler)(int) = nullptr;
  };

  Input input;
  Output output;
  Editor editor;
};

// The process's one Console (or the shared kit's own; see above).
Console& console() noexcept;

}  // namespace terminal
