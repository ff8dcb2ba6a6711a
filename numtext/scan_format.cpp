// SPDX-License-Identifier: MIT
// Scan formats: the target kind each one-conversion scan format stores into, and the
// scanner's entries behind such a format.
#include <cstdint>
#include <optional>
#include <string_view>

#include "numtext/conversion_grammar.h"
#include "numtext/scan.h"
#include "numtext/value_types.h"

namespace numtext {

namespace {

using Kind = ScanTarget::Kind;

// The target kind of a variable of each type code the scanner stores into, by the
// kind and width the one table gives the type; none for a text, which it does not.
constexpr std::optional<Kind> target_kind(std::int8_t code) noexcept {
  if (!names_a_type(code)) return std::nullopt;
  switch (kVariableTypes[code].kind) {
    case ArgKind::character:
      return Kind::character;
    case ArgKind::int16:
      return Kind::int16;
    case ArgKind::uint16:
      return Kind::uint16;
    case ArgKind::int32:
      return Kind::int32;
    case ArgKind::uint32:
      return Kind::uint32;
    case ArgKind::real:
      return kVariableTypes[code].bytes == sizeof(float) ? Kind::real32 : Kind::real64;
    case ArgKind::text:
      break;
  }
  return std::nullopt;
}

// The target kind a scan format's conversion stores into; none for a format the
// scanner does not serve. A scan format is one conversion as the formatter reads it,
// a size prefix and a letter with nothing else ("%d", "%Lf"), naming its type as a
// format does: plain "%d" and "%u" are 16 bits wide, as "%hd" and "%hu".
std::optional<Kind> conversion_kind(std::string_view scan_fmt) noexcept {
  if (scan_fmt.size() < 2 || scan_fmt[0] != '%') return std::nullopt;
  std::size_t end = 1;
  Conversion conv;
  if (read_conversion(scan_fmt, end, conv) != Spelled::served || end != scan_fmt.size() ||
      conv.letter == '%' || !(detail::is_direct(conv) && conv.precision < 0)) {
    return std::nullopt;
  }
  return target_kind(type_named(letter_class(conv.letter), size_class(conv.size_prefix)));
}

}  // namespace

Reading scan_reply(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
                   ReplyContext context) noexcept {
  const std::optional<Kind> kind = conversion_kind(scan_fmt);
  if (!kind || *kind != target.kind) return {};
  return read_reply(reply, target, context);
}

int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit) noexcept {
  return scan_reply(reply, scan_fmt, target, {.unit = unit, .shown = {}}).result;
}

}  // namespace numtext
