// SPDX-License-Identifier: MIT
// The terminal model of the end-to-end tests: each case a drawing and what a terminal
// shows of it, worked out by hand.
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::render;
using test_support::screen_text;

TEST(TerminalScreen, ShowsWhatADrawingLeavesOnTheScreen) {
  struct Case {
    std::string output;
    std::string shown;
  };
  for (const Case& c : {
           Case{"ab\r\ncd", "ab\ncd"}, Case{"abc\b\b\x1b[K", "a"},  // back two, erase to the end
           Case{"abc\r\x1b[3GX", "abX"},                            // to column 3
           Case{"abcd\x1b[3D\x1b[P", "acd"},                        // back three, delete one
           Case{"acd\b\b\x1b[4hb\x1b[4lX", "abXd"},                 // inserted, then overwritten
           Case{"ad\b\x1b[2@bc", "abcd"},                           // two blanks opened
           Case{"one\r\ntwo\x1b[A\x1b[2CX", "one  X\ntwo"},         // up, right two
           Case{"abcde\rxy\x1b[1C\x1b[0K", "xyc"}, Case{"a\tb\a", "a       b"},
           Case{"a\xc2\xb5"
                "c\b\b\x1b[@\xc2\xbe",
                "a\xc2\xbe\xc2\xb5"
                "c"},                                              // one column each
           Case{std::string(12, 'x') + "yz", "xxxxxxxxxx\nxxyz"},  // wraps at 10 columns
       }) {
    SCOPED_TRACE(c.output);
    const test_support::Screen screen = render(c.output, 10);
    EXPECT_EQ(screen_text(screen), c.shown);
    EXPECT_TRUE(screen.unknown.empty());
  }
}

TEST(TerminalScreen, ReportsWhatItDoesNotKnow) {
  const test_support::Screen screen = render("a\x1b[?1hb\x1b=c\x01\x1b[5");
  EXPECT_EQ(screen_text(screen), "abc");
  EXPECT_EQ(screen.unknown, (std::vector<std::string>{"\x1b[?1h", "\x1b=", "\x01", "\x1b[5"}));
}

}  // namespace
