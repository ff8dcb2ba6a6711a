// Reply scanning: reads one value from the start of a reply, as sscanf does with a
// single conversion, but in the shop's widths, with no locale, and type-safe.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Where a scanned value goes. The conversion of the scan format must agree with it.
struct ScanTarget {
  enum class Kind : std::uint8_t { character, int16, uint16, int32, uint32, real32, real64 };
  Kind kind;
  void* address;
};

inline ScanTarget scan_target(char* v) noexcept {
  return {ScanTarget::Kind::character, v};
}
inline ScanTarget scan_target(std::int16_t* v) noexcept {
  return {ScanTarget::Kind::int16, v};
}
inline ScanTarget scan_target(std::uint16_t* v) noexcept {
  return {ScanTarget::Kind::uint16, v};
}
inline ScanTarget scan_target(std::int32_t* v) noexcept {
  return {ScanTarget::Kind::int32, v};
}
inline ScanTarget scan_target(std::uint32_t* v) noexcept {
  return {ScanTarget::Kind::uint32, v};
}
inline ScanTarget scan_target(float* v) noexcept {
  return {ScanTarget::Kind::real32, v};
}
inline ScanTarget scan_target(double* v) noexcept {
  return {ScanTarget::Kind::real64, v};
}

// What sscanf would return for one conversion.
inline constexpr int kScanStored = 1;      // a value was stored
inline constexpr int kScanNoMatch = 0;     // no value: the text does not start with one
inline constexpr int kScanEndOfText = -1;  // the text ended before the value (EOF)

// Scans `reply` with a one-conversion scan format: "%c", "%hd", "%hu", "%d", "%u",
// "%ld", "%lu", or a real conversion "%e" "%E" "%f" "%F" "%g" "%G", alone or with
// "l" ("%lf"). Numeric conversions skip leading white space, take an optional sign
// and the longest numeric prefix, and ignore the rest; "%c" takes the first
// character, a blank included. Numbers are decimal: integers are digits only, reals
// digits with a point and an exponent, or "inf", "infinity" and "nan" in any case;
// nothing is read in hexadecimal ("0x10" reads as 0). A real reply may also be a
// fraction of an inch: "3/16", "1 1/2", "1-1/2", "-3/8". A number outside the range
// of the target stores nothing and counts as no value. Returns kScanNoMatch for a
// scan format not listed here or one whose conversion does not agree with the
// target's kind; the target is then left untouched.
int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target) noexcept;

}  // namespace console
