// SPDX-License-Identifier: MIT
// Length units in a reply, each an exact size, and the exact factor from a reply's
// unit to its question's.
#include "numtext/scan_parts.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace numtext::scanning {

// A length unit's size in ten-thousandths of a millimetre: an inch is 25.4 mm and a
// thou 0.001 in exactly, a micrometre 0.001 mm.
struct LengthUnit {
  std::string_view name;  // lower case; the micro sign and mu in UTF-8
  std::uint32_t size;
};

constexpr std::uint32_t kInch = 254'000;
constexpr std::uint32_t kFoot = 12 * kInch;
constexpr std::uint32_t kThou = kInch / 1000;
constexpr std::uint32_t kMillimetre = 10'000;
constexpr std::uint32_t kMicrometre = kMillimetre / 1000;

constexpr LengthUnit kLengthUnits[] = {
    {"in", kInch},
    {"inch", kInch},
    {"inches", kInch},
    {"\"", kInch},
    {"''", kInch},
    {"\xe2\x80\xb3", kInch},  // double prime
    {"\xe2\x80\x9d", kInch},  // right double quotation mark, as a word processor types "
    {"ft", kFoot},
    {"foot", kFoot},
    {"feet", kFoot},
    {"'", kFoot},
    {"\xe2\x80\xb2", kFoot},  // prime
    {"\xe2\x80\x99", kFoot},  // right single quotation mark, as a word processor types '
    {"thou", kThou},
    {"mil", kThou},
    {"mils", kThou},
    {"mm", kMillimetre},
    {"millimetre", kMillimetre},
    {"millimetres", kMillimetre},
    {"millimeter", kMillimetre},
    {"millimeters", kMillimetre},
    {"cm", 10 * kMillimetre},
    {"centimetre", 10 * kMillimetre},
    {"centimetres", 10 * kMillimetre},
    {"centimeter", 10 * kMillimetre},
    {"centimeters", 10 * kMillimetre},
    {"m", 1000 * kMillimetre},
    {"metre", 1000 * kMillimetre},
    {"metres", 1000 * kMillimetre},
    {"meter", 1000 * kMillimetre},
    {"meters", 1000 * kMillimetre},
    {"\xc2\xb5m", kMicrometre},  // micro sign
    {"\xce\xbcm", kMicrometre},  // Greek mu
    {"um", kMicrometre},
    {"micron", kMicrometre},
    {"microns", kMicrometre},
    {"micrometre", kMicrometre},
    {"micrometres", kMicrometre},
    {"micrometer", kMicrometre},
    {"micrometers", kMicrometre},
};

bool same_letters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

// The unit names are found by a perfect hash made when the program is built: a
// name's slot is worked out from its length and three of its characters, with the
// case bit set so that any letter case gives the same slot, and only the one name in
// that slot is compared with it. The three characters tell apart every pair of names
// of one length ("metre" and "meter" by the next to last, "millimetre" and
// "micrometre" by the third).
constexpr std::size_t kUnitSlots = 256;

constexpr std::size_t unit_hash(std::string_view name, std::size_t multiplier) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(name[i]) | 0x20U);
  };
  const std::size_t last_but_one = name.size() > 1 ? name.size() - 2 : 0;
  const std::size_t third = name.size() > 2 ? 2 : name.size() - 1;
  return (name.size() + byte(0) + byte(last_but_one) * multiplier +
          byte(third) * multiplier * multiplier) %
         kUnitSlots;
}

// Each slot's entry in kLengthUnits, or kNoUnit; and the multiplier that leaves no
// two names in one slot, found when the program is built.
constexpr std::uint8_t kNoUnit = 0xff;

struct UnitSlots {
  std::size_t multiplier = 0;
  std::array<std::uint8_t, kUnitSlots> entry{};
};

constexpr UnitSlots unit_slots() {
  static_assert(std::size(kLengthUnits) < kNoUnit);
  for (std::size_t multiplier = 1; multiplier < 256; ++multiplier) {
    UnitSlots slots{.multiplier = multiplier, .entry = {}};
    slots.entry.fill(kNoUnit);
    bool clash = false;
    for (std::size_t i = 0; i < std::size(kLengthUnits) && !clash; ++i) {
      std::uint8_t& slot = slots.entry[unit_hash(kLengthUnits[i].name, multiplier)];
      clash = slot != kNoUnit;
      slot = static_cast<std::uint8_t>(i);
    }
    if (!clash) return slots;
  }
  return {};
}

constexpr UnitSlots kUnitSlotsFound = unit_slots();
// A unit found after a number is handed on with its length in one byte.
static_assert(std::all_of(std::begin(kLengthUnits), std::end(kLengthUnits),
                          [](const LengthUnit& unit) { return unit.name.size() < 0xff; }));
static_assert(kUnitSlotsFound.multiplier != 0, "no multiplier gives every unit name a slot");

std::optional<std::uint32_t> length_unit(std::string_view name) {
  if (name.empty()) return std::nullopt;  // a question with no unit, a number with none after it
  const std::uint8_t entry = kUnitSlotsFound.entry[unit_hash(name, kUnitSlotsFound.multiplier)];
  if (entry == kNoUnit) return std::nullopt;
  const LengthUnit& unit = kLengthUnits[entry];
  // The table's names are in lower case.
  if (!std::equal(name.begin(), name.end(), unit.name.begin(), unit.name.end(),
                  [](char x, char y) { return lower(x) == y; })) {
    return std::nullopt;
  }
  return unit.size;
}

// The word at the front of `text`: ASCII letters and characters beyond ASCII (the
// micro sign of "µm", a letter of another script).
std::size_t word_size(std::string_view text) {
  std::size_t size = 0;
  while (size < text.size() &&
         (is_letter(text[size]) || static_cast<unsigned char>(text[size]) >= 0x80)) {
    ++size;
  }
  return size;
}

// The marks of inches and feet, read by the front of a text rather than as words.
// Two apostrophes are an inch mark, before one is a foot's.
constexpr std::string_view kMarks[] = {
    "\"", "''", "'", "\xe2\x80\xb3", "\xe2\x80\xb2", "\xe2\x80\x9d", "\xe2\x80\x99"};

constexpr bool may_start_a_mark(char c) {
  return std::any_of(std::begin(kMarks), std::end(kMarks),
                     [c](std::string_view mark) { return mark.front() == c; });
}

std::optional<UnitAt> unit_at(std::string_view text) {
  if (!text.empty() && may_start_a_mark(text.front())) {
    for (const std::string_view mark : kMarks) {
      if (text.starts_with(mark)) return UnitAt{*length_unit(mark), mark.size()};
    }
  }
  const std::size_t name_size = word_size(text);
  const std::optional<std::uint32_t> unit = length_unit(text.substr(0, name_size));
  if (!unit) return std::nullopt;
  const bool point = name_size > 1 && name_size < text.size() && text[name_size] == '.';
  return UnitAt{*unit, name_size + (point ? 1 : 0)};
}

// The table's sizes, each once, and the exact factor between every two of them
// reduced when the program is built: a reply pays for no greatest common divisor.
constexpr auto kUnitSizes = [] {
  std::array<std::uint32_t, std::size(kLengthUnits)> sizes{};
  std::size_t count = 0;
  for (const LengthUnit& unit : kLengthUnits) {
    if (std::find(sizes.begin(), sizes.begin() + count, unit.size) == sizes.begin() + count) {
      sizes[count++] = unit.size;
    }
  }
  return std::pair{sizes, count};
}();
constexpr std::size_t kUnitSizeCount = kUnitSizes.second;

constexpr std::size_t size_index(std::uint32_t size) {
  std::size_t i = 0;
  while (i + 1 < kUnitSizeCount && kUnitSizes.first[i] != size) {
    ++i;
  }
  return i;
}

constexpr auto kUnitFactors = [] {
  std::array<std::array<UnitFactor, kUnitSizeCount>, kUnitSizeCount> factors{};
  for (std::size_t from = 0; from < kUnitSizeCount; ++from) {
    for (std::size_t to = 0; to < kUnitSizeCount; ++to) {
      const std::uint32_t a = kUnitSizes.first[from];
      const std::uint32_t b = kUnitSizes.first[to];
      factors[from][to] = {a / std::gcd(a, b), b / std::gcd(a, b)};
    }
  }
  return factors;
}();

// What the text after a number says about its unit, for a question in the length
// unit `question`: a conversion when the text names another length unit and holds
// nothing else, no value when something follows that unit, and no conversion for the
// question's own unit or any other text.
UnitReading unit_after(std::string_view after, std::uint32_t question) {
  const std::string_view rest = skip_blanks(after);
  if (rest.empty()) return {};
  const std::optional<UnitAt> unit = unit_at(rest);
  UnitReading reading{
      .no_value = false, .conversion = std::nullopt, .lookup = UnitLookup::of(unit)};
  if (!unit || unit->size == question) return reading;
  if (!skip_space(rest.substr(unit->length)).empty()) {
    reading.no_value = true;
    return reading;
  }
  reading.conversion = kUnitFactors[size_index(unit->size)][size_index(question)];
  return reading;
}

// Whether a length unit of `size` is metric: a power of ten of a millimetre, from the
// micrometre to the metre.
bool is_metric(std::uint32_t size) {
  for (std::uint32_t metric = kMicrometre; metric <= 1000 * kMillimetre; metric *= 10) {
    if (size == metric) return true;
  }
  return false;
}

QuestionUnit question_unit(std::string_view unit) {
  const std::string_view text = trimmed(unit);
  return {length_unit(text), text};
}

}  // namespace numtext::scanning

namespace numtext {

UnitKind unit_kind(std::string_view unit) noexcept {
  const scanning::QuestionUnit question = scanning::question_unit(unit);
  if (!question.length) return UnitKind::not_a_length;
  return scanning::is_metric(*question.length) ? UnitKind::metric_length : UnitKind::length;
}

}  // namespace numtext
