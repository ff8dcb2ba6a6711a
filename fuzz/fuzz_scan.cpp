// The reply scanner on arbitrary reply bytes, for every scan format it serves (and
// some it refuses) into every kind of target. Besides the sanitizers' checks: the
// result is one of sscanf's three, nothing is stored unless a value was, a format
// that does not agree with the target stores nothing, a reply of white space alone
// ends the text, an integer reply gives the value and range that strtoll reads, and
// a plain decimal real reply the value that strtod or strtof reads.
//
// Input: scan format index (1 byte), target kind (1 byte), then the reply.
#include <algorithm>
#include <array>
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

#include "console/scan.h"
#include "fuzz/fuzz_input.h"

namespace {

using fuzz::require;

using Kind = console::ScanTarget::Kind;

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

// A plain decimal reply (no fraction, no hexadecimal) must give the value the C
// library reads, correctly rounded to the target's type: none when the library
// finds no number or overflows, the nearest value (a zero or a subnormal included)
// otherwise.
template <class Real>
void check_real(std::string_view reply, int result, const std::uint8_t* target) {
  if (reply.find_first_of("/xX") != std::string_view::npos) return;
  const std::string text(reply);
  char* end = nullptr;
  errno = 0;
  Real expected;
  if constexpr (sizeof(Real) == sizeof(float)) {
    expected = std::strtof(text.c_str(), &end);
  } else {
    expected = std::strtod(text.c_str(), &end);
  }
  if (result == console::kScanEndOfText) return;
  const bool overflow = errno == ERANGE && std::isinf(expected);
  if (end == text.c_str() || overflow) {
    require(result == console::kScanNoMatch);
    return;
  }
  require(result == console::kScanStored);
  Real stored;
  std::memcpy(&stored, target, sizeof stored);
  require((std::isnan(stored) && std::isnan(expected)) ||
          (stored == expected && std::signbit(stored) == std::signbit(expected)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const ScanFormat& format = kFormats[in.byte() % kFormats.size()];
  const Kind kind = kKinds[in.byte() % kKinds.size()];
  const fuzz::OwnedText reply(in.rest(), false);

  // The target in a heap block of exactly its width, filled with a pattern that
  // shows whether anything was stored.
  constexpr std::uint8_t kPattern = 0xA5;
  const std::size_t width = width_of(kind);
  const std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[width]);
  std::memset(target.get(), kPattern, width);

  const int result = console::scan(reply.view(), format.text, {kind, target.get()});
  require(result == console::kScanStored || result == console::kScanNoMatch ||
          result == console::kScanEndOfText);
  if (result != console::kScanStored) {
    for (std::size_t i = 0; i < width; ++i)
      require(target[i] == kPattern);
  }
  if (format.kind != kind) {
    require(result == console::kScanNoMatch);
    return 0;
  }

  const std::string_view text = reply.view();
  if (text.find('\0') != std::string_view::npos) return 0;  // no C text to compare with
  const bool numeric = kind != Kind::character;
  const bool only_space =
      numeric && std::all_of(text.begin(), text.end(), [](char c) { return is_c_space(c); });
  require((result == console::kScanEndOfText) == (text.empty() || only_space));

  if (kind == Kind::real32) {
    check_real<float>(text, result, target.get());
    return 0;
  }
  if (kind == Kind::real64) {
    check_real<double>(text, result, target.get());
    return 0;
  }

  std::optional<std::int64_t> expected;
  std::int64_t stored = 0;
  if (kind == Kind::int16) {
    expected = signed_reading(text, INT16_MIN, INT16_MAX);
    std::int16_t v;
    std::memcpy(&v, target.get(), sizeof v);
    stored = v;
  } else if (kind == Kind::int32) {
    expected = signed_reading(text, INT32_MIN, INT32_MAX);
    std::int32_t v;
    std::memcpy(&v, target.get(), sizeof v);
    stored = v;
  } else {
    return 0;
  }
  if (result == console::kScanEndOfText) return 0;
  require((result == console::kScanStored) == expected.has_value());
  if (expected) require(stored == *expected);
  return 0;
}
