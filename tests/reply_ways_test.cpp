// SPDX-License-Identifier: MIT
// The scanner's two ways of reading a real reply held to one another: the direct way
// that reads the commonest shapes in one pass, and the full reading every other reply
// takes. Replies are made from pieces (white space, signs, numbers, fractions, units,
// what may follow), around and across the edges of the direct way (digit counts, the
// exact integers and powers of ten of each type, fraction counts of nine and ten
// digits, blanks about a slash, improper and signed mixed numbers), and each is read
// both ways into a double and a float for questions with and without a length unit:
// the result, the verdict, every piece of the reading and the bits stored must agree,
// with the question's unit given as its text and classified once beforehand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numtext/scan.h"
#include "numtext/scan_parts.h"

namespace {

using numtext::Reading;

constexpr const char* kLeads[] = {"", "\t\n "};
constexpr const char* kSigns[] = {"", "-", "+-"};
constexpr const char* kNumbers[] = {
    // Decimals, short and long, at the exact limits of a double (2^53) and a float (2^24).
    "0", "6", "0.1875", ".5", "5.", "007", "0.045", "12.345", "1234567890123456789",
    "12345678901234567890", "0000000000000000000001", "9007199254740992", "9007199254740993",
    "16777216", "16777217", "0.1234567890", "0.12345678901", "0.0000000000000000001",
    "123456789012345.6789", ".", "", "1.2.3", "1e3", "1 E3", "inf", "1,125", "0,5",
    // Fractions and mixed numbers, in the direct way's shapes and just outside them.
    "3/16", "0/5", "3/0", "00/5", "3/016", "1 1/2", "1  3/4", "1\t1/2", "0 1/2", "1 3/2", "1 2/2",
    "1 0/2", "1 1/0", "123456789/987654321", "1234567890/3", "3/1234567890",
    "999999999 999999998/999999999", "6042421/1546859315", "1 -1/2", "1-1/2", "3 /16", "3/ 16",
    "1.5/2", "3/16/2", "1 1/2/3", "8 3/16 0.045", "1\xc2\xbe",
    "3\342\201\20416"};  // 3/16 with the fraction slash, in octal so that "16" stays digits
constexpr const char* kGaps[] = {"", " \t"};
constexpr const char* kUnits[] = {
    "", "mm", "MM", "in", "In.", "\"", "''", "'", "ft", "\xc2\xb5m", "thou", "m", "cm", "inches",
    "millimetres", "mmm", "e3", "E-3", "x", "3", "1/2", ".", ",5", "mm mm", "in 3", "sides", "deg",
    // Words about the two packed words' bounds, and units in capitals and other scripts.
    "furlongs", "MICROMETRES", "abcdefghijklmnop", "abcdefghijklmnopq", "\xce\xbcm", "Microns"};
constexpr const char* kTrails[] = {"", " ", "\n", " x"};
constexpr const char* kQuestions[] = {"", "in", "mm", "ft", " m ", "deg"};

// What a reading holds, its pieces as places in the reply, and the bits stored.
struct Outcome {
  int result;
  numtext::Unread unread;
  std::ptrdiff_t part_at;
  std::size_t part_size;
  std::size_t comma;
  bool fraction;
  std::ptrdiff_t unit_at;
  std::size_t unit_size;
  std::uint64_t stored;

  bool operator==(const Outcome&) const = default;
};

// How a reply is read: by the scanner's entry, from the unit's text or with the
// question classified beforehand, or by the full reading alone.
enum class Way { from_text, classified, full };

template <class Real>
Outcome outcome(const std::string& reply, const char* question, Way way) {
  // Every bit set: a value left untouched shows as such.
  Real value;
  std::memset(&value, 0xff, sizeof value);
  const numtext::ScanTarget target = numtext::scan_target(&value);
  const numtext::ReplyContext asked{.unit = question, .shown = {}};
  Reading reading;
  switch (way) {
    case Way::from_text:
      reading = numtext::read_reply(reply, target, asked);
      break;
    case Way::classified:
      reading = numtext::read_reply(reply, target, numtext::classified_context(asked));
      break;
    case Way::full:
      reading = numtext::scanning::read_reply_fully(reply, target, asked);
      break;
  }
  const auto at = [&](std::string_view piece) {
    return piece.empty() ? std::ptrdiff_t{-1} : piece.data() - reply.data();
  };
  std::uint64_t stored = 0;
  std::memcpy(&stored, &value, sizeof value);
  return {reading.result,      reading.unread,      at(reading.part),
          reading.part.size(), reading.comma,       reading.as_fraction,
          at(reading.unit),    reading.unit.size(), stored};
}

std::vector<std::string> replies() {
  std::vector<std::string> made;
  for (const char* lead : kLeads)
    for (const char* sign : kSigns)
      for (const char* number : kNumbers)
        for (const char* gap : kGaps)
          for (const char* unit : kUnits)
            for (const char* trail : kTrails)
              made.push_back(std::string(lead) + sign + number + gap + unit + trail);
  return made;
}

template <class Real>
void expect_both_ways_agree() {
  int disagreements = 0;
  for (const std::string& reply : replies()) {
    for (const char* question : kQuestions) {
      const Outcome full = outcome<Real>(reply, question, Way::full);
      for (const Way way : {Way::from_text, Way::classified}) {
        const Outcome direct = outcome<Real>(reply, question, way);
        if (direct == full) continue;
        ADD_FAILURE() << "\"" << reply << "\" to \"" << question << "\""
                      << (way == Way::classified ? ", classified" : "") << ": direct result "
                      << direct.result << " unread " << static_cast<int>(direct.unread)
                      << " stored " << std::hex << direct.stored << ", full result " << std::dec
                      << full.result << " unread " << static_cast<int>(full.unread) << " stored "
                      << std::hex << full.stored;
        if (++disagreements == 20) return;
      }
    }
  }
}

TEST(ReplyWays, TheDirectWayReadsAsTheFullReadingIntoADouble) {
  expect_both_ways_agree<double>();
}

TEST(ReplyWays, TheDirectWayReadsAsTheFullReadingIntoAFloat) {
  expect_both_ways_agree<float>();
}

// The agreement above holds trivially for a direct way that takes nothing: these are
// the shapes it is there for, each read by it, with the value worked out by hand.
TEST(ReplyWays, TheCommonestShapesAreReadTheDirectWay) {
  struct Case {
    const char* reply;
    const char* question;
    double value;
    bool fraction;
    const char* unit;
  };
  const Case cases[] = {
      {"0.1875", "in", 0.1875, false, ""},
      {" -12.5\n", "", -12.5, false, ""},
      {"3/16", "in", 0.1875, true, ""},
      {"1 1/2", "in", 1.5, true, ""},
      {"4.76 mm", "in", 476.0 / 2540.0, false, "mm"},
      {"3/16\"", "mm", 4.7625, true, "\""},
      {"2 ft ", "in", 24, false, "ft"},
      {"0.5 in.", "in", 0.5, false, "in."},
  };
  for (const Case& c : cases) {
    const numtext::ClassifiedUnit classified = numtext::classified_context({c.question, {}}).asked;
    for (const bool from_text : {true, false}) {
      double value = 0;
      Reading reading;
      std::optional<numtext::ClassifiedUnit> kept;
      ASSERT_TRUE(from_text ? numtext::scanning::read_common_reply<double>(
                                  c.reply, &value, c.question, reading, kept)
                            : numtext::scanning::read_common_reply<double>(c.reply, &value,
                                                                           classified, reading))
          << c.reply;
      EXPECT_TRUE(reading.whole()) << c.reply;
      EXPECT_EQ(value, c.value) << c.reply;
      EXPECT_EQ(reading.as_fraction, c.fraction) << c.reply;
      EXPECT_EQ(reading.unit, c.unit) << c.reply;
    }
  }
}

// A question's unit classified once: its length in ten-thousandths of a millimetre
// (an inch is 25.4 mm, a foot 12 inches), whether it is metric, and its text trimmed.
TEST(ReplyWays, AQuestionsUnitIsClassifiedByItsText) {
  struct Case {
    const char* unit;
    std::uint32_t measure;
    bool metric;
    const char* text;
  };
  const Case cases[] = {
      {"in", 254'000, false, "in"}, {" FT\t", 3'048'000, false, "FT"},
      {" mm ", 10'000, true, "mm"}, {"\xc2\xb5m", 10, true, "\xc2\xb5m"},
      {"deg", 0, false, "deg"},     {"", 0, false, ""},
  };
  for (const Case& c : cases) {
    const numtext::ClassifiedContext context = numtext::classified_context({c.unit, "0.5"});
    EXPECT_EQ(context.asked.measure, c.measure) << c.unit;
    EXPECT_EQ(context.asked.metric, c.metric) << c.unit;
    EXPECT_EQ(context.asked.text, c.text) << c.unit;
    EXPECT_EQ(context.shown, "0.5") << c.unit;
  }
}

}  // namespace
