// SPDX-License-Identifier: MIT
// Length units in a reply, each an exact size, and the exact factor from a reply's
// unit to its question's.
#include "numtext/scan_parts.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace numtext::scanning {

// A length unit's name and measure: an inch is 25.4 mm and a thou 0.001 in exactly, a
// micrometre 0.001 mm.
struct UnitName {
  std::string_view name;  // lower case; the micro sign and mu in UTF-8
  UnitMeasure measure;
};

constexpr UnitMeasure kInchMeasure = 254'000;
constexpr UnitMeasure kFootMeasure = 12 * kInchMeasure;
constexpr UnitMeasure kThouMeasure = kInchMeasure / 1000;
constexpr UnitMeasure kMillimetreMeasure = 10'000;
constexpr UnitMeasure kMicrometreMeasure = kMillimetreMeasure / 1000;

constexpr UnitName kUnitNames[] = {
    {"in", kInchMeasure},
    {"inch", kInchMeasure},
    {"inches", kInchMeasure},
    {"\"", kInchMeasure},
    {"''", kInchMeasure},
    {"\xe2\x80\xb3", kInchMeasure},  // double prime
    {"\xe2\x80\x9d", kInchMeasure},  // right double quotation mark, as a word processor types "
    {"ft", kFootMeasure},
    {"foot", kFootMeasure},
    {"feet", kFootMeasure},
    {"'", kFootMeasure},
    {"\xe2\x80\xb2", kFootMeasure},  // prime
    {"\xe2\x80\x99", kFootMeasure},  // right single quotation mark, as a word processor types '
    {"thou", kThouMeasure},
    {"mil", kThouMeasure},
    {"mils", kThouMeasure},
    {"mm", kMillimetreMeasure},
    {"millimetre", kMillimetreMeasure},
    {"millimetres", kMillimetreMeasure},
    {"millimeter", kMillimetreMeasure},
    {"millimeters", kMillimetreMeasure},
    {"cm", 10 * kMillimetreMeasure},
    {"centimetre", 10 * kMillimetreMeasure},
    {"centimetres", 10 * kMillimetreMeasure},
    {"centimeter", 10 * kMillimetreMeasure},
    {"centimeters", 10 * kMillimetreMeasure},
    {"m", 1000 * kMillimetreMeasure},
    {"metre", 1000 * kMillimetreMeasure},
    {"metres", 1000 * kMillimetreMeasure},
    {"meter", 1000 * kMillimetreMeasure},
    {"meters", 1000 * kMillimetreMeasure},
    {"\xc2\xb5m", kMicrometreMeasure},  // micro sign
    {"\xce\xbcm", kMicrometreMeasure},  // Greek mu
    {"um", kMicrometreMeasure},
    {"micron", kMicrometreMeasure},
    {"microns", kMicrometreMeasure},
    {"micrometre", kMicrometreMeasure},
    {"micrometres", kMicrometreMeasure},
    {"micrometer", kMicrometreMeasure},
    {"micrometers", kMicrometreMeasure},
};

bool same_letters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

// The unit names are found by a perfect hash made when the program is built. A name
// in lower case is packed into two 64-bit words, its first eight bytes and the rest,
// so that it is compared with a name of the table in three comparisons; its slot is
// the top byte of the words and its length mixed and multiplied by a constant found
// when the program is built, the first that leaves no two names in one slot.
constexpr std::size_t kLongestUnitName = 16;

struct PackedName {
  std::uint64_t head = 0;  // bytes 0 to 7, the first in the lowest bits
  std::uint64_t tail = 0;  // bytes 8 to 15
  std::size_t size = 0;    // 0 for an empty name and for one longer than any unit's
};

constexpr PackedName packed_name(std::string_view name) {
  PackedName packed;
  if (name.size() > kLongestUnitName) return packed;
  packed.size = name.size();
  const auto byte = [&](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(lower(name[i]))};
  };
  const std::size_t in_head = std::min<std::size_t>(name.size(), 8);
  for (std::size_t i = 0; i < in_head; ++i) {
    packed.head |= byte(i) << (8 * i);
  }
  for (std::size_t i = 8; i < name.size(); ++i) {
    packed.tail |= byte(i) << (8 * (i - 8));
  }
  return packed;
}

constexpr std::size_t kUnitSlots = 256;

constexpr std::size_t unit_slot(const PackedName& name, std::uint64_t multiplier) {
  const std::uint64_t mixed = (name.head ^ (name.tail * 0x9E37'79B9) ^ name.size) * multiplier;
  return static_cast<std::size_t>(mixed >> 56);
}

// Each slot's entry in kUnitNames, or kNoUnit; and the multiplier that leaves no
// two names in one slot, found when the program is built.
constexpr std::uint8_t kNoUnit = 0xff;

struct UnitSlots {
  std::uint64_t multiplier = 0;
  std::array<std::uint8_t, kUnitSlots> entry{};
  std::array<PackedName, std::size(kUnitNames)> names{};
};

constexpr UnitSlots unit_slots() {
  static_assert(std::size(kUnitNames) < kNoUnit);
  for (std::uint64_t candidate = 1; candidate < 4096; ++candidate) {
    UnitSlots slots{.multiplier = candidate * 0x9E37'79B9'7F4A'7C15 | 1, .entry = {}, .names = {}};
    slots.entry.fill(kNoUnit);
    bool clash = false;
    for (std::size_t i = 0; i < std::size(kUnitNames) && !clash; ++i) {
      slots.names[i] = packed_name(kUnitNames[i].name);
      std::uint8_t& slot = slots.entry[unit_slot(slots.names[i], slots.multiplier)];
      clash = slot != kNoUnit;
      slot = static_cast<std::uint8_t>(i);
    }
    if (!clash) return slots;
  }
  return {};
}

constexpr UnitSlots kUnitSlotsFound = unit_slots();
// Every name fits the two words, and a unit found after a number is handed on with
// its length in one byte.
static_assert(std::all_of(std::begin(kUnitNames), std::end(kUnitNames), [](const UnitName& unit) {
  return !unit.name.empty() && unit.name.size() <= kLongestUnitName;
}));
static_assert(kUnitSlotsFound.multiplier != 0, "no multiplier gives every unit name a slot");

std::optional<UnitMeasure> packed_unit_measure(const PackedName& packed) {
  // A question with no unit, a number with none after it, or a word longer than any unit.
  if (packed.size == 0) return std::nullopt;
  const std::uint8_t entry = kUnitSlotsFound.entry[unit_slot(packed, kUnitSlotsFound.multiplier)];
  if (entry == kNoUnit) return std::nullopt;
  const PackedName& unit = kUnitSlotsFound.names[entry];
  if (unit.head != packed.head || unit.tail != packed.tail || unit.size != packed.size) {
    return std::nullopt;
  }
  return kUnitNames[entry].measure;
}

std::optional<UnitMeasure> unit_measure(std::string_view name) {
  return packed_unit_measure(packed_name(name));
}

// A character of a word as a unit name is packed: an ASCII letter in lower case, a
// byte beyond ASCII (the micro sign of "µm", a letter of another script) as it is;
// 0 for a character that ends the word.
constexpr std::uint64_t word_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // One comparison tells a letter in either case, and setting the case bit lowers it.
  if (static_cast<unsigned char>((byte | 0x20) - 'a') < 26) return byte | 0x20;
  return byte >= 0x80 ? byte : 0;
}
static_assert([] {
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<char>(i);
    const std::uint64_t as_letter = static_cast<unsigned char>(lower(c));
    const std::uint64_t beyond_ascii = i >= 0x80 ? static_cast<std::uint64_t>(i) : 0;
    if (word_byte(c) != (is_letter(c) ? as_letter : beyond_ascii)) return false;
  }
  return true;
}());

std::size_t word_size(std::string_view text) {
  std::size_t size = 0;
  while (size < text.size() && word_byte(text[size]) != 0)
    ++size;
  return size;
}

// The word at the front of `text`, its size returned and its name packed for the
// lookup in the same walk; a word longer than any unit's is packed as no name.
std::size_t packed_word(std::string_view text, PackedName& packed) {
  std::size_t size = 0;
  // Packs the word's bytes up to `end` into `word`; whether the word goes on there.
  const auto pack = [&](std::uint64_t& word, std::size_t end) {
    for (const std::size_t last = std::min(text.size(), end); size < last; ++size) {
      const std::uint64_t byte = word_byte(text[size]);
      if (byte == 0) return false;
      word |= byte << (8 * (size % 8));
    }
    return size == end;
  };
  if (pack(packed.head, 8) && pack(packed.tail, kLongestUnitName)) {
    size += word_size(text.substr(size));
  }
  packed.size = size <= kLongestUnitName ? size : 0;
  return size;
}

// The marks of inches and feet, read by the front of a text rather than as words.
// Two apostrophes are an inch mark, before one is a foot's.
constexpr std::string_view kMarks[] = {
    "\"", "''", "'", "\xe2\x80\xb3", "\xe2\x80\xb2", "\xe2\x80\x9d", "\xe2\x80\x99"};

constexpr bool may_start_a_mark(char c) {
  return c == '"' || c == '\'' || c == '\xe2';
}
static_assert(std::all_of(std::begin(kMarks), std::end(kMarks),
                          [](std::string_view mark) { return may_start_a_mark(mark.front()); }));

// The first bytes of the unit names and marks, in either letter case, so that a
// text that starts with anything else is told to hold no unit by one look-up.
constexpr std::array<bool, 256> kUnitStarts = [] {
  std::array<bool, 256> starts{};
  for (const UnitName& unit : kUnitNames) {
    const auto first = static_cast<unsigned char>(unit.name.front());
    starts[first] = true;
    if (is_letter(unit.name.front())) starts[first ^ 0x20] = true;
  }
  return starts;
}();
static_assert(std::all_of(std::begin(kMarks), std::end(kMarks), [](std::string_view mark) {
  return kUnitStarts[static_cast<unsigned char>(mark.front())];
}));

bool may_start_a_unit(char c) {
  return kUnitStarts[static_cast<unsigned char>(c)];
}

std::optional<UnitAt> unit_at(std::string_view text) {
  if (!text.empty() && may_start_a_mark(text.front())) {
    for (const std::string_view mark : kMarks) {
      if (text.starts_with(mark))
        return UnitAt{.measure = *unit_measure(mark), .size = mark.size()};
    }
  }
  PackedName packed;
  const std::size_t name_size = packed_word(text, packed);
  const std::optional<UnitMeasure> measure = packed_unit_measure(packed);
  if (!measure) return std::nullopt;
  const bool point = name_size > 1 && name_size < text.size() && text[name_size] == '.';
  return UnitAt{.measure = *measure, .size = name_size + (point ? 1 : 0)};
}

std::optional<UnitAt> unit_alone_at(std::string_view text) {
  if (!text.empty() && may_start_a_mark(text.front())) {
    for (const std::string_view mark : kMarks) {
      if (text.starts_with(mark)) {
        if (!skip_space(text.substr(mark.size())).empty()) return std::nullopt;
        return UnitAt{.measure = *unit_measure(mark), .size = mark.size()};
      }
    }
  }
  // The word, packed for its lookup as it is walked.
  PackedName packed;
  std::size_t name_size = 0;
  for (; name_size < text.size(); ++name_size) {
    const char c = text[name_size];
    if (!is_letter(c) && static_cast<unsigned char>(c) < 0x80) break;
    if (name_size < kLongestUnitName) {
      const std::uint64_t byte = static_cast<unsigned char>(lower(c));
      (name_size < 8 ? packed.head : packed.tail) |= byte << (8 * (name_size % 8));
    }
  }
  if (name_size == 0) return std::nullopt;
  std::string_view after = text.substr(name_size);
  const bool point = name_size > 1 && after.starts_with('.');
  if (point) after.remove_prefix(1);
  if (!skip_space(after).empty()) return std::nullopt;
  packed.size = name_size <= kLongestUnitName ? name_size : 0;
  const std::optional<UnitMeasure> measure = packed_unit_measure(packed);
  if (!measure) return std::nullopt;
  return UnitAt{.measure = *measure, .size = name_size + (point ? 1 : 0)};
}

// The exact factor between every two of the table's measures, reduced when the
// program is built, so that a reply pays for no greatest common divisor. A measure's
// row and column are the top bits of its product with a multiplier found when the
// program is built, the first that tells every measure apart: one multiplication
// and one shift, where a remainder costs several instructions.
constexpr int kMeasureIndexBits = 4;
constexpr std::size_t kMeasureIndices = std::size_t{1} << kMeasureIndexBits;

constexpr std::size_t measure_index(UnitMeasure measure, std::uint32_t multiplier) {
  return static_cast<std::size_t>((measure * multiplier) >> (32 - kMeasureIndexBits));
}

constexpr std::uint32_t kMeasureMultiplier = [] {
  for (std::uint32_t candidate = 1; candidate < 100'000; ++candidate) {
    const std::uint32_t multiplier = candidate * 0x9E37'79B9u;
    bool apart = true;
    for (const UnitName& a : kUnitNames) {
      for (const UnitName& b : kUnitNames) {
        apart = apart && (a.measure == b.measure || measure_index(a.measure, multiplier) !=
                                                        measure_index(b.measure, multiplier));
      }
    }
    if (apart) return multiplier;
  }
  return 0u;
}();
static_assert(kMeasureMultiplier != 0, "no multiplier tells every measure apart");

constexpr auto kUnitFactors = [] {
  std::array<std::array<UnitFactor, kMeasureIndices>, kMeasureIndices> factors{};
  for (const UnitName& from : kUnitNames) {
    for (const UnitName& to : kUnitNames) {
      const std::uint32_t a = from.measure;
      const std::uint32_t b = to.measure;
      factors[measure_index(a, kMeasureMultiplier)][measure_index(b, kMeasureMultiplier)] = {
          a / std::gcd(a, b), b / std::gcd(a, b)};
    }
  }
  return factors;
}();

UnitFactor unit_factor(UnitMeasure from, UnitMeasure to) {
  return kUnitFactors[measure_index(from, kMeasureMultiplier)]
                     [measure_index(to, kMeasureMultiplier)];
}

// What the text after a number says about its unit, for a question in the length
// unit `question`: a conversion when the text names another length unit and holds
// nothing else, no value when something follows that unit, and no conversion for the
// question's own unit or any other text.
UnitReading unit_after(std::string_view after, UnitMeasure question) {
  const std::string_view rest = skip_blanks(after);
  if (rest.empty()) return {};
  const std::optional<UnitAt> unit = unit_at(rest);
  UnitReading reading{
      .no_value = false, .conversion = std::nullopt, .lookup = UnitLookup::of(unit)};
  if (!unit || unit->measure == question) return reading;
  if (!skip_space(rest.substr(unit->size)).empty()) {
    reading.no_value = true;
    return reading;
  }
  reading.conversion = unit_factor(unit->measure, question);
  return reading;
}

// Whether a length unit of the table's `measure` is metric: the micrometre, the
// millimetre, the centimetre or the metre.
constexpr bool metric_measure(UnitMeasure measure) {
  return measure == kMicrometreMeasure || measure == kMillimetreMeasure ||
         measure == 10 * kMillimetreMeasure || measure == 1000 * kMillimetreMeasure;
}

// The first bytes of the metric units' names, which are in lower case.
constexpr auto kMetricFirstBytes = [] {
  std::array<bool, 256> first{};
  for (const UnitName& unit : kUnitNames) {
    if (metric_measure(unit.measure)) first[static_cast<unsigned char>(unit.name.front())] = true;
  }
  return first;
}();

bool may_be_metric(std::string_view unit) {
  const std::string_view text = skip_space(unit);
  return !text.empty() && kMetricFirstBytes[static_cast<unsigned char>(lower(text.front()))];
}

ClassifiedUnit classified_unit(std::string_view unit) {
  const std::string_view text = trimmed(unit);
  const std::optional<UnitMeasure> measure = unit_measure(text);
  return {
      .measure = measure.value_or(0), .metric = measure && metric_measure(*measure), .text = text};
}

}  // namespace numtext::scanning

namespace numtext {

UnitKind unit_kind(std::string_view unit) noexcept {
  const ClassifiedUnit question = scanning::classified_unit(unit);
  if (question.measure == 0) return UnitKind::not_a_length;
  return question.metric ? UnitKind::metric_length : UnitKind::length;
}

ClassifiedContext classified_context(ReplyContext context) noexcept {
  return {.asked = scanning::classified_unit(context.unit), .shown = context.shown};
}

}  // namespace numtext
