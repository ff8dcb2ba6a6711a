// The table of what size prefixes and a letter name, read at the start of a
// bare-letter format, against the kit's type codes as its header documents them.
#include "numtext/value_types.h"

#include <gtest/gtest.h>

#include <string_view>

namespace numtext {
namespace {

TEST(ValueTypes, LeadingPrefixesAndLetterName) {
  const struct {
    std::string_view format;
    std::int8_t code;
  } cases[] = {
      {"c", 0},   {"s", 1},   {"hd", 2},  {"hi", 2},    {"hu", 3},      {"d", 4},
      {"i", 4},   {"u", 5},   {"ld", 6},  {"Li", 6},    {"lu", 7},      {"f", 8},
      {"E", 8},   {"lf", 9},  {"Lg", 9},  {"lf in", 9}, {"d sides", 4}, {"hf", 6},
      {"hlf", 8}, {"hld", 4}, {"lhu", 5}, {"lc", 0},    {"", -1},       {"x", -1},
      {"l", -1},  {"h", -1},  {"hl", -1}, {"%d", -1},   {" lf", -1},    {"5.2lf", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(type_of_leading_letters(c.format), c.code) << '"' << c.format << '"';
  }
}

TEST(ValueTypes, EachCodeHasItsKindAndWidth) {
  EXPECT_EQ(kVariableTypes[type_code::kCharacter].bytes, 1);
  EXPECT_EQ(kVariableTypes[type_code::kShort].kind, ArgKind::int16);
  EXPECT_EQ(kVariableTypes[type_code::kUnsignedShort].kind, ArgKind::uint16);
  EXPECT_EQ(kVariableTypes[type_code::kLong].kind, ArgKind::int32);
  EXPECT_EQ(kVariableTypes[type_code::kUnsignedLong].bytes, 4);
  EXPECT_EQ(kVariableTypes[type_code::kFloat].bytes, 4);
  EXPECT_EQ(kVariableTypes[type_code::kDouble].bytes, 8);
  EXPECT_EQ(kind_named(LetterClass::real, SizeClass::l), ArgKind::real);
  EXPECT_EQ(kind_named(LetterClass::none, SizeClass::h), std::nullopt);
}

}  // namespace
}  // namespace numtext
