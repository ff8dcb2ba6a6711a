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

// The UTF-8 spelling of a code point, worked from the encoding's own table rather
// than from the code under test.
std::string utf8(char32_t point) {
  std::string out;
  const auto add = [&](unsigned value) { out += static_cast<char>(value); };
  if (point < 0x80) {
    add(point);
  } else if (point < 0x800) {
    add(0xc0 | (point >> 6));
    add(0x80 | (point & 0x3f));
  } else if (point < 0x10000) {
    add(0xe0 | (point >> 12));
    add(0x80 | ((point >> 6) & 0x3f));
    add(0x80 | (point & 0x3f));
  } else {
    add(0xf0 | (point >> 18));
    add(0x80 | ((point >> 12) & 0x3f));
    add(0x80 | ((point >> 6) & 0x3f));
    add(0x80 | (point & 0x3f));
  }
  return out;
}

// `text` between the quotes a message puts around it.
std::string in_quotes(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

// Each character shown by name: its Unicode character name in lower case, a compound
// hyphenated as in prose (ZERO WIDTH SPACE is "zero-width space"), and U+FEFF, named
// ZERO WIDTH NO-BREAK SPACE, by its alias BYTE ORDER MARK, the use a reply meets it in.
TEST(Quoted, EachNamedCharacterIsShownByItsName) {
  struct Case {
    char32_t point;
    std::string_view name;
  };
  for (const Case& c : {
           Case{0x00a0, "no-break space"},
           Case{0x00ad, "soft hyphen"},
           Case{0x2007, "figure space"},
           Case{0x2009, "thin space"},
           Case{0x200b, "zero-width space"},
           Case{0x202f, "narrow no-break space"},
           Case{0x2060, "word joiner"},
           Case{0xfeff, "byte-order mark"},
           Case{0x2212, "minus sign"},
           Case{0x2013, "en dash"},
           Case{0x2014, "em dash"},
           Case{0x3000, "ideographic space"},
       }) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.point));
    std::string text = "1";
    text += utf8(c.point);
    text += '2';
    std::string shown = "1<";
    shown += c.name;
    shown += ">2";
    EXPECT_EQ(terminal::quoted(text).view(), in_quotes(shown));
  }
}

// Each range of characters that show as nothing, as a blank or as a character of a
// number: its first and its last are shown by name or code, the characters just
// outside it as themselves (the one below U+00A0 is the C1 control U+009F, escaped).
TEST(Quoted, EachUnseenRangeEndsWhereItSays) {
  struct Range {
    char32_t first;
    std::string_view first_shown;
    char32_t last;
    std::string_view last_shown;
  };
  for (const Range& r : {
           Range{0x00a0, "<no-break space>", 0x00a0, "<no-break space>"},
           Range{0x00ad, "<soft hyphen>", 0x00ad, "<soft hyphen>"},
           Range{0x034f, "<U+034F>", 0x034f, "<U+034F>"},
           Range{0x061c, "<U+061C>", 0x061c, "<U+061C>"},
           Range{0x0660, "<U+0660>", 0x0669, "<U+0669>"},
           Range{0x066b, "<U+066B>", 0x066c, "<U+066C>"},
           Range{0x06f0, "<U+06F0>", 0x06f9, "<U+06F9>"},
           Range{0x115f, "<U+115F>", 0x1160, "<U+1160>"},
           Range{0x17b4, "<U+17B4>", 0x17b5, "<U+17B5>"},
           Range{0x180e, "<U+180E>", 0x180e, "<U+180E>"},
           Range{0x2000, "<U+2000>", 0x2015, "<U+2015>"},
           Range{0x2024, "<U+2024>", 0x2024, "<U+2024>"},
           Range{0x2028, "<U+2028>", 0x202f, "<narrow no-break space>"},
           Range{0x205f, "<U+205F>", 0x206f, "<U+206F>"},
           Range{0x2212, "<minus sign>", 0x2212, "<minus sign>"},
           Range{0x2215, "<U+2215>", 0x2215, "<U+2215>"},
           Range{0x3000, "<ideographic space>", 0x3000, "<ideographic space>"},
           Range{0x3164, "<U+3164>", 0x3164, "<U+3164>"},
           Range{0xfe00, "<U+FE00>", 0xfe0f, "<U+FE0F>"},
           Range{0xfe63, "<U+FE63>", 0xfe63, "<U+FE63>"},
           Range{0xfeff, "<byte-order mark>", 0xfeff, "<byte-order mark>"},
           Range{0xff01, "<U+FF01>", 0xff5e, "<U+FF5E>"},
           Range{0xffa0, "<U+FFA0>", 0xffa0, "<U+FFA0>"},
           Range{0xfff9, "<U+FFF9>", 0xfffb, "<U+FFFB>"},
           Range{0xe0000, "<U+E0000>", 0xe0fff, "<U+E0FFF>"},
       }) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(r.first));
    EXPECT_EQ(terminal::quoted(utf8(r.first)).view(), in_quotes(r.first_shown));
    EXPECT_EQ(terminal::quoted(utf8(r.last)).view(), in_quotes(r.last_shown));
    const std::string below = utf8(r.first - 1);
    EXPECT_EQ(terminal::quoted(below).view(), in_quotes(r.first == 0x00a0 ? "\\xc2\\x9f" : below));
    const std::string above = utf8(r.last + 1);
    EXPECT_EQ(terminal::quoted(above).view(), in_quotes(above));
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
