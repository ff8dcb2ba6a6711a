// SPDX-License-Identifier: MIT
// The replies kept for recall: one list over every question, bounded, and the lines of
// the history file that keeps them across runs.
#include "terminal/reply_history.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using terminal::detail::history_line;
using terminal::detail::kHistoryEntries;
using terminal::detail::kLongestRecalled;
using terminal::detail::read_history_file;
using terminal::detail::read_history_line;
using terminal::detail::RecalledReply;
using terminal::detail::remember;
using terminal::detail::write_history_file;

TEST(ReplyHistory, AnEqualReplyMovesUpAndTheOldestGoesFirst) {
  std::vector<RecalledReply> replies;
  remember(replies, "Sides ? ", "8");
  remember(replies, "Flats ? ", "8");  // another question's: kept beside it
  remember(replies, "Sides ? ", "6");
  remember(replies, "Sides ? ", "8");
  remember(replies, "Sides ? ", "");                                      // never kept
  remember(replies, "Sides ? ", std::string(kLongestRecalled + 1, '7'));  // nor this
  EXPECT_EQ(replies,
            (std::vector<RecalledReply>{{"Flats ? ", "8"}, {"Sides ? ", "6"}, {"Sides ? ", "8"}}));
  for (std::size_t i = 0; i < kHistoryEntries; ++i)
    remember(replies, "Slot ? ", std::to_string(i));
  ASSERT_EQ(replies.size(), kHistoryEntries);
  EXPECT_EQ(replies.front().reply, "0");
  EXPECT_EQ(replies.back().reply, std::to_string(kHistoryEntries - 1));
}

TEST(ReplyHistory, ALineOfTheFileHoldsAnyTextAndReadsBack) {
  struct Case {
    RecalledReply entry;
    std::string line;
  };
  for (const Case& c : {
           Case{{"Sides [6] ? ", "8"}, "Sides [6] ? \t8\n"},
           Case{{"Depth\t[2.5\n in] ? ", "1\\3"}, "Depth\\t[2.5\\n in] ? \t1\\\\3\n"},
           Case{{"Name \x1b[D\x7f\x01 ? ", "a"}, "Name \\x1b[D\\x7f\\x01 ? \ta\n"},
           Case{{"Width [1.5 \xc2\xb5m] ? ", "\xc2\xbe"}, "Width [1.5 \xc2\xb5m] ? \t\xc2\xbe\n"},
           // U+00A0, the first character past the C1 controls, a no-break space.
           Case{{"Width ? ", "1\xc2\xa0in"}, "Width ? \t1\xc2\xa0in\n"},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(history_line(c.entry), c.line);
    RecalledReply read;
    ASSERT_TRUE(read_history_line(std::string_view(c.line).substr(0, c.line.size() - 1), read));
    EXPECT_EQ(read, c.entry);
  }
}

TEST(ReplyHistory, ALineTheFileNeverHoldsIsNoEntry) {
  for (const std::string& line : std::vector<std::string>{
           "no tab", "Sides ? \t", "Sides ? \t8\\", "Sides ? \t8\\q", "Sides ? \t\\x4",
           "Sides ? \t\\xzz", "Sides ? \t" + std::string(kLongestRecalled + 1, '7'),
           std::string(1025, 'Q') + "\t8",
           // A reply holds no control character, which no key types: escaped or not.
           "Name ? \ta\\x1b[D\\x7f\\x01", "Sides ? \t8\\n", "Sides ? \t1\\t2", "Sides ? \t8\\x1f",
           "Sides ? \t8\\x7f", "Sides ? \t8\x1b[2J", "Sides ? \t8\xc2\x80",
           "Sides ? \t\xc2\x9f"
           "8"}) {
    SCOPED_TRACE(line);
    RecalledReply read;
    EXPECT_FALSE(read_history_line(line, read));
  }
}

TEST(ReplyHistory, TheFileKeepsItsGoodEntriesInTheirOrder) {
  const std::string path = testing::TempDir() + "reply_history_test." + std::to_string(getpid());
  const std::vector<RecalledReply> replies{{"Sides ? ", "8"}, {"Flats ? ", "3/16"}};
  ASSERT_TRUE(write_history_file(path, replies));
  EXPECT_EQ(read_history_file(path), replies);
  // Lines that are no entry are passed over; an entry given twice stands once, last.
  std::ofstream(path) << "Sides ? \t8\ngarbage\nFlats ? \t3/16\nSides ? \t8";
  EXPECT_EQ(read_history_file(path),
            (std::vector<RecalledReply>{{"Flats ? ", "3/16"}, {"Sides ? ", "8"}}));
  std::remove(path.c_str());
  EXPECT_TRUE(read_history_file(path).empty());
}

// Nor is a reply with a control character written, which would be no entry read back.
TEST(ReplyHistory, TheFileIsWrittenWithoutARepliesControlCharacters) {
  const std::string path =
      testing::TempDir() + "reply_history_control_test." + std::to_string(getpid());
  ASSERT_TRUE(write_history_file(
      path,
      {{"Sides ? ", "8"}, {"Name ? ", "a\x1b[2J"}, {"Flats ? ", "3\n"}, {"Two\nlines ? ", "5"}}));
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "Sides ? \t8\nTwo\\nlines ? \t5\n");
  std::remove(path.c_str());
}

}  // namespace
