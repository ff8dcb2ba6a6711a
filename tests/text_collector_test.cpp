// SPDX-License-Identifier: MIT
// The text collector: pieces placed whole in a fixed buffer, never past it, and the
// two ways with a piece that does not fit: the text refused whole, or, for a text
// sent to an outlet, what is held sent on and the collecting gone on with.
#include "numtext/text_collector.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace numtext {
namespace {

// A buffer of `size` characters with guard characters after it, which nothing may touch.
struct Guarded {
  explicit Guarded(std::size_t size) : size(size) { bytes.fill('#'); }
  std::span<char> span() { return std::span(bytes).first(size); }
  bool guard_intact() const {
    return std::string_view(bytes.data() + size, bytes.size() - size).find_first_not_of('#') ==
           std::string_view::npos;
  }
  std::size_t size;
  std::array<char, 64> bytes;
};

struct RefusedCase {
  std::size_t buffer;  // terminator's place included
  std::vector<std::string_view> pieces;
  std::string_view text;  // "" when refused
  bool overflowed;
};

TEST(TextCollector, PlacesEachPieceWholeOrRefusesTheText) {
  const RefusedCase cases[] = {
      {8, {"abc", "defg"}, "abcdefg", false},  // seven characters and the terminator
      {8, {"abc", "defg", ""}, "abcdefg", false},
      {8, {"abc", "defgh"}, "", true},  // one character too many
      {8, {"abcdefgh", "x"}, "", true},
      // A piece that would fit the room after one that did not is not taken either:
      // the text would read as if the one between had never been.
      {8, {"abcdef", "ghi", "j"}, "", true},
      {8, {"abcdef", "ghi", ""}, "", true},
      {1, {""}, "", false},
      {1, {"a"}, "", true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pieces));
    Guarded buffer(c.buffer);
    TextCollector text(buffer.span());
    std::size_t counted = 0;
    for (const std::string_view piece : c.pieces) {
      text.put(piece);
      counted += piece.size();
    }
    text.terminate();
    EXPECT_EQ(text.text(), c.text);
    EXPECT_EQ(text.overflowed(), c.overflowed);
    EXPECT_EQ(text.size(), counted);  // what did not fit is counted all the same
    EXPECT_TRUE(buffer.guard_intact());
    if (!c.overflowed) {
      EXPECT_STREQ(buffer.bytes.data(), std::string(c.text).c_str());
    }
  }
}

TEST(TextCollector, GivesNoPlaceOnceTheTextHasOutgrownTheBuffer) {
  Guarded buffer(8);
  TextCollector text(buffer.span());
  char* const first = text.reserve(3);
  ASSERT_EQ(first, buffer.bytes.data());
  EXPECT_EQ(text.reserve(4), buffer.bytes.data() + 3);
  EXPECT_EQ(text.reserve(1), nullptr);
  EXPECT_EQ(text.reserve(0), nullptr);
  text.terminate();  // at the last character, the only place left
  EXPECT_EQ(buffer.bytes[7], '\0');
  EXPECT_TRUE(buffer.guard_intact());
}

TEST(TextCollector, TakesAPieceMadeInItsRoom) {
  Guarded buffer(8);
  TextCollector text(buffer.span());
  text.put("ab");
  ASSERT_EQ(text.room().size(), 6u);  // five characters and the terminator
  std::memcpy(text.room().data(), "xyz", 3);
  text.took(3);
  EXPECT_EQ(text.text(), "abxyz");
  for (char& c : text.held().subspan(1))
    c = c == 'x' ? 'X' : c;
  EXPECT_EQ(text.text(), "abXyz");
  text.shorten_to(2);
  EXPECT_EQ(text.text(), "ab");
  text.shorten_to(5);  // never longer than it was
  EXPECT_EQ(text.text(), "ab");
  text.refuse();
  EXPECT_EQ(text.text(), "");
  EXPECT_TRUE(text.room().empty());
  EXPECT_TRUE(text.held().empty());
  text.put("c");
  EXPECT_EQ(text.text(), "");
}

// What the outlet was sent, part by part.
std::vector<std::string> g_sent;
void record(std::string_view part) noexcept {
  g_sent.emplace_back(part);
}

struct OutletCase {
  std::vector<std::string_view> pieces;
  std::vector<std::string> sent;  // with a buffer of eight, seven characters at most held
};

TEST(SentText, SendsWhatItHoldsAndGoesOn) {
  const OutletCase cases[] = {
      {{"abc", "defg"}, {"abcdefg"}},
      {{"abc", "defg", "h"}, {"abcdefg", "h"}},
      {{"abcde", "fgh", "ij"}, {"abcde", "fghij"}},
      // Longer than the buffer: sent as it stands, after what was held.
      {{"ab", "0123456789", "c"}, {"ab", "0123456789", "c"}},
      {{"0123456789"}, {"0123456789"}},
      {{"abcdefg", "", "h"}, {"abcdefg", "h"}},
      {{}, {}},
  };
  for (const OutletCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pieces));
    g_sent.clear();
    Guarded buffer(8);
    SentText text(buffer.span(), record);
    for (const std::string_view piece : c.pieces)
      text.put(piece);
    text.send();
    EXPECT_EQ(g_sent, c.sent);
    EXPECT_TRUE(buffer.guard_intact());
    text.send();  // nothing is sent twice
    EXPECT_EQ(g_sent, c.sent);
  }
}

}  // namespace
}  // namespace numtext
