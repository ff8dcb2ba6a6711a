// SPDX-License-Identifier: MIT
// How messages quote a reply or an argument: on one line, whatever it holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "terminal/output.h"

namespace {

using namespace std::string_literals;

TEST(Quoted, ControlCharactersAreEscapedAndCharactersPass) {
  struct Case {
    std::string text;
    std::string_view shown;
  };
  for (const Case& c : {
           Case{"3/16", "'3/16'"}, Case{"", "''"}, Case{"--bo\ngus", "'--bo\\ngus'"},
           Case{"a\tb\rc", "'a\\tb\\rc'"}, Case{"\x1b[2J", "'\\x1b[2J'"},
           Case{"x\0y"s, "'x\\x00y'"}, Case{"\x7f", "'\\x7f'"},
           Case{"4760 \xc2\xb5m \xc2\xbe", "'4760 \xc2\xb5m \xc2\xbe'"},  // µ and ¾ pass
           Case{"\xe2\x80\xb3", "'\xe2\x80\xb3'"},                        // a three-byte one
           Case{"\xc2\x9b"
                "2J",
                "'\\xc2\\x9b2J'"},            // C1 CSI
           Case{"\xff\xb5", "'\\xff\\xb5'"},  // no UTF-8
           Case{"\xe2\x80", "'\\xe2\\x80'"},  // cut short
       }) {
    EXPECT_EQ(terminal::quoted(c.text).view(), c.shown);
  }
}

TEST(Quoted, ALongTextIsShownByItsFirst256Bytes) {
  const std::string text(300, '\n');
  std::string shown = "'";
  for (int i = 0; i < 256; ++i)
    shown += "\\n";
  shown += "...'";
  EXPECT_EQ(terminal::quoted(text).view(), shown);  // the most the buffer holds
  EXPECT_EQ(terminal::quoted(std::string(256, 'x')).view(), "'" + std::string(256, 'x') + "'");
}

}  // namespace
