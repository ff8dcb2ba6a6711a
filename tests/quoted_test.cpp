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
           // Ill-formed by RFC 3629's table of second bytes: a surrogate, overlong
           // forms (E0 82 9B spells the C1 control CSI), a code point past U+10FFFF.
           Case{"\xed\xa0\x80", "'\\xed\\xa0\\x80'"}, Case{"\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"},
           Case{"\xe0\x82\x9b[2J", "'\\xe0\\x82\\x9b[2J'"},
           Case{"\xf0\x80\x80\xaf", "'\\xf0\\x80\\x80\\xaf'"},
           Case{"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"}, Case{"\xc0\xaf", "'\\xc0\\xaf'"},
           // Their well-formed neighbours pass: U+0800, U+D7FF, U+10000, U+10FFFF.
           Case{"\xe0\xa0\x80", "'\xe0\xa0\x80'"}, Case{"\xed\x9f\xbf", "'\xed\x9f\xbf'"},
           Case{"\xf0\x90\x80\x80", "'\xf0\x90\x80\x80'"},
           Case{"\xf4\x8f\xbf\xbf", "'\xf4\x8f\xbf\xbf'"},
           // What shows as nothing, as a blank or as an ASCII character it is not.
           Case{"\xc2\xa0"
                "0.1875",
                "'<no-break space>0.1875'"},
           Case{"\xef\xbb\xbf"
                "8",
                "'<byte-order mark>8'"},
           Case{"\xe2\x88\x92"
                "6",
                "'<minus sign>6'"},
           Case{"1\xe2\x80\x8e", "'1<U+200E>'"},
           Case{"\xef\xbc\x91", "'<U+FF11>'"},  // a full-width 1
           Case{"\xf3\xa0\x80\x81", "'<U+E0001>'"},
           Case{"3\xe2\x81\x84"
                "16",
                "'3\xe2\x81\x84"
                "16'"},  // the fraction slash reads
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
  // Names take the most room a byte may take: 256 bytes of no-break spaces.
  std::string spaces;
  std::string named = "'";
  for (int i = 0; i < 128; ++i) {
    spaces += "\xc2\xa0";
    named += "<no-break space>";
  }
  EXPECT_EQ(terminal::quoted(spaces + "x").view(), named + "...'");
}

}  // namespace
