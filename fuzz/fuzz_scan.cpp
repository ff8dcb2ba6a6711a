// SPDX-License-Identifier: MIT
// The reply scanner on arbitrary reply bytes, for every scan format it serves (and
// some it refuses) into every kind of target. Besides the sanitizers' checks: the
// result is one of sscanf's three, nothing is stored unless a value was, a format
// that does not agree with the target stores nothing, a reply of white space alone
// ends the text, an integer reply gives the value and range that strtoll reads, and
// a plain decimal real reply the value that strtod or strtof reads. Replies with
// commas, engineering exponents or length units store only a value that one of the
// text's readings denotes: the C library's value of the text with its commas
// dropped, or with its comma as the point, the blanks before an exponent dropped,
// and for a length question multiplied by the factor of a unit. A short decimal
// reply read whole stores what the same reply with 30 more zeros after its digits
// stores (the one rounding against the exact long way). Every reply is read again by
// the full reading alone, which must give what the direct way of the commonest replies
// gave.
//
// Input: scan format index (1 byte), target kind and question unit (1 byte: the
// kind is the byte modulo 7, the unit the rest), then the reply.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "numtext/scan.h"
#include "numtext/scan_parts.h"

namespace {

using fuzz::require;

using Kind = numtext::ScanTarget::Kind;

struct ScanFormat {
  std::string_view text;
  std::optional<Kind> kind;  // the target it serves; none for a format refused outright
};

constexpr std::array kFormats = {
    ScanFormat{"%c", Kind::character}, ScanFormat{"%hd", Kind::int16},
    ScanFormat{"%hu", Kind::uint16},   ScanFormat{"%d", Kind::int16},
    ScanFormat{"%u", Kind::uint16},    ScanFormat{"%ld", Kind::int32},
    ScanFormat{"%lu", Kind::uint32},   ScanFormat{"%e", Kind::real32},
    ScanFormat{"%E", Kind::real32},    ScanFormat{"%f", Kind::real32},
    ScanFormat{"%F", Kind::real32},    ScanFormat{"%g", Kind::real32},
    ScanFormat{"%G", Kind::real32},    ScanFormat{"%le", Kind::real64},
    ScanFormat{"%lE", Kind::real64},   ScanFormat{"%lf", Kind::real64},
    ScanFormat{"%lF", Kind::real64},   ScanFormat{"%lg", Kind::real64},
    ScanFormat{"%lG", Kind::real64},   ScanFormat{"%s", std::nullopt},
    ScanFormat{"%x", std::nullopt},    ScanFormat{"%hhd", std::nullopt},
    ScanFormat{"%5d", std::nullopt},   ScanFormat{"%n", std::nullopt},
    ScanFormat{"%", std::nullopt},     ScanFormat{"", std::nullopt},
    ScanFormat{"d", std::nullopt},     ScanFormat{"%d%d", std::nullopt},
};

constexpr std::array kKinds = {Kind::character, Kind::int16,  Kind::uint16, Kind::int32,
                               Kind::uint32,    Kind::real32, Kind::real64};

// Question units: none, lengths (with their size in millimetres), and another kind.
struct QuestionUnit {
  std::string_view name;
  long double millimetres;  // 0 for a unit that is no length
};
constexpr std::array kUnits = {QuestionUnit{"", 0},     QuestionUnit{"in", 25.4L},
                               QuestionUnit{"mm", 1},   QuestionUnit{"ft", 304.8L},
                               QuestionUnit{"m", 1000}, QuestionUnit{"deg", 0}};
// The sizes of every length unit a reply may name, in millimetres: in, mm, cm, m, ft,
// thou, µm.
constexpr std::array<long double, 7> kLengths = {25.4L, 1, 10, 1000, 304.8L, 0.0254L, 0.001L};

// Whether the reply holds a vulgar fraction (U+00BC to U+00BE, U+2150 to U+215E) or
// the fraction slash (U+2044), whose value no C library reading gives.
bool has_vulgar_fraction(std::string_view reply) {
  for (const std::string_view lead :
       {"\xc2\xbc", "\xc2\xbd", "\xc2\xbe", "\xe2\x85", "\xe2\x81\x84"}) {
    if (reply.find(lead) != std::string_view::npos) return true;
  }
  return false;
}

std::size_t width_of(Kind kind) {
  switch (kind) {
    case Kind::character:
      return 1;
    case Kind::int16:
    case Kind::uint16:
      return 2;
    case Kind::int32:
    case Kind::uint32:
    case Kind::real32:
      return 4;
    case Kind::real64:
      return 8;
  }
  return 8;
}

bool is_c_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// What a signed integer conversion must store, read the C library's way: nothing
// when there are no digits or the value is outside the target's range.
std::optional<std::int64_t> signed_reading(std::string_view reply, std::int64_t min,
                                           std::int64_t max) {
  const std::string text(reply);  // strtoll needs the terminator
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || value < min || value > max) return std::nullopt;
  return value;
}

// The texts a reply may denote a number by: itself; with the commas among its first
// digits dropped; with its first comma as the point; each also with the blanks before an "e" or "E"
// and digits dropped.
std::vector<std::string> readings(std::string_view reply) {
  const std::string text(reply);
  // Commas dropped from the run of digits and commas where the number starts.
  std::size_t start = 0;
  while (start < text.size() &&
         (is_c_space(text[start]) || text[start] == '+' || text[start] == '-')) {
    ++start;
  }
  std::size_t run_end = start;
  while (run_end < text.size() &&
         (text[run_end] == ',' || std::isdigit(static_cast<unsigned char>(text[run_end])))) {
    ++run_end;
  }
  std::string run = text.substr(start, run_end - start);
  std::erase(run, ',');
  const std::string without_commas = text.substr(0, start) + run + text.substr(run_end);
  std::string comma_as_point = text;
  if (const std::size_t comma = text.find(','); comma != std::string::npos) {
    comma_as_point[comma] = '.';
  }
  std::vector<std::string> all = {text, without_commas, comma_as_point};
  for (std::size_t i = 0, n = all.size(); i < n; ++i) {
    const std::string& t = all[i];
    for (std::size_t at = 0; at < t.size(); ++at) {
      if (t[at] != ' ' && t[at] != '\t') continue;
      std::size_t end = at;
      while (end < t.size() && (t[end] == ' ' || t[end] == '\t'))
        ++end;
      std::size_t digit = end + 1;
      if (digit < t.size() && (t[digit] == '+' || t[digit] == '-')) ++digit;
      if (end < t.size() && (t[end] == 'e' || t[end] == 'E') && digit < t.size() &&
          std::isdigit(static_cast<unsigned char>(t[digit]))) {
        all.push_back(t.substr(0, at) + t.substr(end));
        break;
      }
    }
  }
  return all;
}

bool has_new_shape(std::string_view reply) {
  const std::vector<std::string> texts = readings(reply);
  return std::any_of(texts.begin() + 1, texts.end(),
                     [&](const std::string& t) { return t != reply; });
}

// Whether `stored` is within two units in the last place of `exact`.
template <class Real>
bool near(Real stored, long double exact) {
  if (std::isnan(stored) || std::isnan(exact)) return std::isnan(stored) && std::isnan(exact);
  if (std::isinf(stored) || std::isinf(exact)) return static_cast<long double>(stored) == exact;
  const long double spacing = std::max<long double>(
      std::nextafter(std::fabs(stored), std::numeric_limits<Real>::infinity()) - std::fabs(stored),
      std::numeric_limits<Real>::denorm_min());
  return std::fabs(static_cast<long double>(stored) - exact) <= 2 * spacing;
}

template <class Real>
Real c_library_real(const std::string& text, char** end) {
  if constexpr (sizeof(Real) == sizeof(float)) {
    return std::strtof(text.c_str(), end);
  } else {
    return std::strtod(text.c_str(), end);
  }
}

// A real reply must give a value one of its readings denotes: exactly, the value
// the C library reads (nearest to the number, the largest finite value for the
// largest value's 16-digit text), or within two units in the last place of it
// times a unit's factor for a length question. A plain decimal reply (no comma, no
// engineering exponent, no length question) gives exactly the C library's value:
// none when the library finds no number or overflows.
template <class Real>
void check_real(std::string_view reply, int result, const std::uint8_t* target,
                const QuestionUnit& unit) {
  if (result == numtext::kScanEndOfText) return;
  if (reply.find_first_of("/xX") != std::string_view::npos || has_vulgar_fraction(reply)) return;
  const bool plain = !has_new_shape(reply) && unit.millimetres == 0;
  const std::vector<std::string> texts = readings(reply);
  Real stored;
  std::memcpy(&stored, target, sizeof stored);

  bool denoted = false;
  bool any_number = false;
  for (const std::string& text : texts) {
    char* end = nullptr;
    errno = 0;
    Real expected = c_library_real<Real>(text, &end);
    if (end == text.c_str()) continue;
    const long double number = std::strtold(text.c_str(), nullptr);
    bool in_range = true;
    if (errno == ERANGE && std::isinf(expected)) {
      const long double largest_shown =
          sizeof(Real) == sizeof(float) ? 3.402823466385289e38L : 1.797693134862316e308L;
      in_range = std::fabs(number) <= largest_shown;
      expected = std::copysign(std::numeric_limits<Real>::max(), expected);
    }
    any_number = any_number || in_range;
    if (result != numtext::kScanStored) continue;
    if (in_range && ((std::isnan(stored) && std::isnan(expected)) ||
                     (stored == expected && std::signbit(stored) == std::signbit(expected)))) {
      denoted = true;
    }
    if (unit.millimetres == 0) continue;
    for (const long double length : kLengths) {
      if (near(stored, number * length / unit.millimetres)) denoted = true;
    }
  }
  if (plain) {
    require(result == (any_number ? numtext::kScanStored : numtext::kScanNoMatch));
  }
  if (result == numtext::kScanStored) require(denoted);
}

// An integer reply gives the value strtoll reads of it, or of it with its commas
// dropped where it has commas; none when that is out of range.
void check_integer(std::string_view text, int result, std::int64_t stored, std::int64_t min,
                   std::int64_t max) {
  if (result == numtext::kScanEndOfText) return;
  const std::optional<std::int64_t> as_is = signed_reading(text, min, max);
  if (text.find(',') == std::string_view::npos) {
    require((result == numtext::kScanStored) == as_is.has_value());
  }
  if (result != numtext::kScanStored) return;
  std::string without_commas(text);
  std::erase(without_commas, ',');
  const std::optional<std::int64_t> grouped = signed_reading(without_commas, min, max);
  require(stored == as_is || stored == grouped);
}

// A reply read whole is one number, a unit of the question's kind at most after it:
// for a plain decimal (digits, signs, and for a real a point and an exponent only),
// the C library's reading takes all of it but white space.
void check_whole(std::string_view reply, Kind kind) {
  std::string_view text = reply;
  while (!text.empty() && is_c_space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_c_space(text.back()))
    text.remove_suffix(1);
  const bool real = kind == Kind::real32 || kind == Kind::real64;
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [real](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
           (real && (c == '.' || c == 'e' || c == 'E'));
  });
  if (!plain) return;
  const std::string copy(text);
  char* end = nullptr;
  if (real) {
    std::strtod(copy.c_str(), &end);
  } else {
    std::strtoll(copy.c_str(), &end, 10);
  }
  require(end == copy.c_str() + copy.size());
}

// A short decimal reply (its digits and power exact in the type) is read by one
// rounded multiplication or division, or with a unit as one exact ratio divided once;
// the same reply with 30 zeros after its digits is too long for that and is read by
// the exact reader or the exact scaling. For a reply of digits, a point, an exponent
// and what follows (a unit, blanks; no fraction, no comma), both must store the same
// bytes.
void check_short_way(std::string_view reply, const std::string& format, Kind kind,
                     const std::uint8_t* stored, std::size_t width, std::string_view unit) {
  // The padded digits must stay within the 768 significant digits a converted number holds.
  if (reply.size() > 700) return;
  // Fractions and grouped numbers are other shapes: padding their first digits
  // changes what they say.
  if (reply.find_first_of("/,") != std::string_view::npos || has_vulgar_fraction(reply)) return;
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at])))
      ++at;
    return at - from;
  };
  while (at < reply.size() && is_c_space(reply[at]))
    ++at;
  if (at < reply.size() && (reply[at] == '-' || reply[at] == '+')) ++at;
  if (digits() == 0) return;
  const bool point = at < reply.size() && reply[at] == '.';
  if (point) {
    ++at;
    digits();
  }
  const std::size_t mantissa_end = at;
  if (at < reply.size() && (reply[at] == 'e' || reply[at] == 'E')) {
    ++at;
    if (at < reply.size() && (reply[at] == '-' || reply[at] == '+')) ++at;
    if (digits() == 0) return;
  }
  std::string padded(reply.substr(0, mantissa_end));
  padded.append(point ? "" : ".").append(30, '0').append(reply.substr(mantissa_end));
  const std::unique_ptr<std::uint8_t[]> long_way(new std::uint8_t[width]);
  std::memset(long_way.get(), 0xA5, width);
  const int result = numtext::scan(padded, format, {kind, long_way.get()}, unit);
  require(result == numtext::kScanStored);
  require(std::memcmp(long_way.get(), stored, width) == 0);
}

// The same reading and the same bytes stored.
void require_same(const numtext::Reading& a, const std::uint8_t* a_stored,
                  const numtext::Reading& b, const std::uint8_t* b_stored, std::size_t width) {
  require(a.result == b.result && a.unread == b.unread);
  const auto same_piece = [](std::string_view x, std::string_view y) {
    return x.size() == y.size() && (x.empty() || x.data() == y.data());
  };
  require(same_piece(a.part, b.part) && same_piece(a.unit, b.unit));
  require(a.comma == b.comma && a.as_fraction == b.as_fraction);
  require(std::memcmp(a_stored, b_stored, width) == 0);
}

// The direct way of the commonest replies and the full reading give one reading and
// store the same bytes, and so does the entry given the question classified beforehand.
void check_both_ways(std::string_view reply, Kind kind, const numtext::Reading& reading,
                     const std::uint8_t* stored, std::size_t width, std::string_view unit) {
  const std::unique_ptr<std::uint8_t[]> full(new std::uint8_t[width]);
  std::memset(full.get(), 0xA5, width);
  const numtext::Reading fully =
      numtext::scanning::read_reply_fully(reply, {kind, full.get()}, {unit, {}});
  require_same(fully, full.get(), reading, stored, width);

  const std::unique_ptr<std::uint8_t[]> classified(new std::uint8_t[width]);
  std::memset(classified.get(), 0xA5, width);
  const numtext::Reading by_classified =
      numtext::read_reply(reply, {kind, classified.get()}, numtext::classified_context({unit, {}}));
  require_same(by_classified, classified.get(), reading, stored, width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const ScanFormat& format = kFormats[in.byte() % kFormats.size()];
  const std::uint8_t kind_and_unit = in.byte();
  const Kind kind = kKinds[kind_and_unit % kKinds.size()];
  const QuestionUnit& unit = kUnits[kind_and_unit / kKinds.size() % kUnits.size()];
  const fuzz::OwnedText reply(in.rest(), false);

  // The target in a heap block of exactly its width, filled with a pattern that
  // shows whether anything was stored.
  constexpr std::uint8_t kPattern = 0xA5;
  const std::size_t width = width_of(kind);
  const std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[width]);
  std::memset(target.get(), kPattern, width);

  const int result = numtext::scan(reply.view(), format.text, {kind, target.get()}, unit.name);
  require(result == numtext::kScanStored || result == numtext::kScanNoMatch ||
          result == numtext::kScanEndOfText);
  if (result != numtext::kScanStored) {
    for (std::size_t i = 0; i < width; ++i)
      require(target[i] == kPattern);
  }
  if (format.kind != kind) {
    require(result == numtext::kScanNoMatch);
    return 0;
  }

  // The judgement read whole keeps the reading: the same result and the same bytes.
  const std::unique_ptr<std::uint8_t[]> judged(new std::uint8_t[width]);
  std::memset(judged.get(), kPattern, width);
  const numtext::Reading reading =
      numtext::scan_reply(reply.view(), format.text, {kind, judged.get()}, {unit.name, {}});
  require(reading.result == result);
  require(std::memcmp(judged.get(), target.get(), width) == 0);
  require(!reading.whole() || result == numtext::kScanStored);
  require(reading.part.empty() ||
          (reading.part.data() >= reply.view().data() &&
           reading.part.data() + reading.part.size() <= reply.view().data() + reply.view().size()));

  check_both_ways(reply.view(), kind, reading, judged.get(), width, unit.name);

  const std::string_view text = reply.view();
  if (text.find('\0') != std::string_view::npos) return 0;  // no C text to compare with
  if (reading.whole() && kind != Kind::character) check_whole(text, kind);
  const bool numeric = kind != Kind::character;
  const bool only_space =
      numeric && std::all_of(text.begin(), text.end(), [](char c) { return is_c_space(c); });
  require((result == numtext::kScanEndOfText) == (text.empty() || only_space));

  if (reading.whole() && (kind == Kind::real32 || kind == Kind::real64)) {
    check_short_way(text, std::string(format.text), kind, target.get(), width, unit.name);
  }
  if (kind == Kind::real32) {
    check_real<float>(text, result, target.get(), unit);
    return 0;
  }
  if (kind == Kind::real64) {
    check_real<double>(text, result, target.get(), unit);
    return 0;
  }

  if (kind == Kind::int16) {
    std::int16_t v;
    std::memcpy(&v, target.get(), sizeof v);
    check_integer(text, result, v, INT16_MIN, INT16_MAX);
  } else if (kind == Kind::int32) {
    std::int32_t v;
    std::memcpy(&v, target.get(), sizeof v);
    check_integer(text, result, v, INT32_MIN, INT32_MAX);
  }
  return 0;
}
