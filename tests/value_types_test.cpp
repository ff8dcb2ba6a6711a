// SPDX-License-Identifier: MIT
// The table of what size prefixes and a letter name, against the kit's type codes as
// its header documents them, and as the conversion a bare-letter format spells.
#include "numtext/value_types.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "numtext/format.h"

namespace numtext {
namespace {

// A bare-letter format names the conversion of its leading letters, read as after a
// '%' by the formatter's grammar (flags, width, precision, one size prefix, a
// letter), and that conversion takes the kind the table gives its letter and size.
TEST(ValueTypes, LeadingLettersSpellAConversionOfAKind) {
  using enum Spelled;
  constexpr std::optional<ArgKind> kNoKind;
  const struct {
    std::string_view format;
    Spelled spelled;
    std::optional<ArgKind> kind;  // what the conversion takes, when served
    std::size_t end;              // where the text after it begins, when served
  } cases[] = {
      {"c", served, ArgKind::character, 1},
      {"s", served, ArgKind::text, 1},
      {"hd", served, ArgKind::int16, 2},
      {"hi", served, ArgKind::int16, 2},
      {"hu", served, ArgKind::uint16, 2},
      {"d", served, ArgKind::int16, 1},
      {"u", served, ArgKind::uint16, 1},
      {"ld", served, ArgKind::int32, 2},
      {"Li", served, ArgKind::int32, 2},
      {"lu", served, ArgKind::uint32, 2},
      {"E", served, ArgKind::real, 1},
      {"Lg", served, ArgKind::real, 2},
      {"lf in", served, ArgKind::real, 2},
      {"d sides", served, ArgKind::int16, 1},
      {"5.2lf", served, ArgKind::real, 5},
      {"5.2d sides", served, ArgKind::int16, 4},
      {"-08.3lf ft", served, ArgKind::real, 7},
      {" lf", served, ArgKind::real, 3},  // the blank is a flag
      {"hf", not_served, kNoKind, 0},     // h takes no real
      {"lc", not_served, kNoKind, 0},
      {"ls", not_served, kNoKind, 0},
      {"#d", not_served, kNoKind, 0},
      {"5000d", not_served, kNoKind, 0},  // a width past the largest
      {"1.5000f", not_served, kNoKind, 0},
      {"hlf", no_letter, kNoKind, 0},  // one size prefix: the second is no letter
      {"hhd", no_letter, kNoKind, 0},
      {"l", no_letter, kNoKind, 0},
      {"lbs", no_letter, kNoKind, 0},
      {"h", no_letter, kNoKind, 0},
      {"x", no_letter, kNoKind, 0},
      {"", no_letter, kNoKind, 0},
      {"5.2", no_letter, kNoKind, 0},
  };
  for (const auto& c : cases) {
    Conversion conversion;
    std::size_t end = 0;
    EXPECT_EQ(read_conversion(c.format, end, conversion), c.spelled) << '"' << c.format << '"';
    if (c.spelled != served) continue;
    EXPECT_EQ(end, c.end) << '"' << c.format << '"';
    EXPECT_EQ(kind_named(letter_class(conversion.letter), size_class(conversion.size_prefix)),
              c.kind)
        << '"' << c.format << '"';
    EXPECT_TRUE(takes(conversion, *c.kind)) << '"' << c.format << '"';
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
