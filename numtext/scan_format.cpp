// SPDX-License-Identifier: MIT
// Scan formats: the target kind each one-conversion scan format stores into, and the
// scanner's entries behind such a format.
#include <optional>
#include <string_view>

#include "numtext/characters.h"
#include "numtext/scan.h"

namespace numtext {

namespace {

using Kind = ScanTarget::Kind;

// The target kind a scan format's conversion stores into; none for a format the
// scanner does not serve. Plain "%d" and "%u" are 16 bits wide, as "%hd" and "%hu".
std::optional<Kind> conversion_kind(std::string_view scan_fmt) {
  struct ScanFormat {
    std::string_view format;
    Kind kind;
  };
  static constexpr ScanFormat kIntegerAndCharacter[] = {
      {"%c", Kind::character}, {"%hd", Kind::int16}, {"%hu", Kind::uint16}, {"%d", Kind::int16},
      {"%u", Kind::uint16},    {"%ld", Kind::int32}, {"%lu", Kind::uint32},
  };
  for (const ScanFormat& c : kIntegerAndCharacter) {
    if (scan_fmt == c.format) return c.kind;
  }
  if (scan_fmt.size() == 2 && scan_fmt[0] == '%' && is_real_letter(scan_fmt[1])) {
    return Kind::real32;
  }
  if (scan_fmt.size() == 3 && scan_fmt.starts_with("%l") && is_real_letter(scan_fmt[2])) {
    return Kind::real64;
  }
  return std::nullopt;
}

}  // namespace

Reading scan_reply(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
                   Question question) noexcept {
  const std::optional<Kind> kind = conversion_kind(scan_fmt);
  if (!kind || *kind != target.kind) return {};
  return read_reply(reply, target, question);
}

int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit) noexcept {
  return scan_reply(reply, scan_fmt, target, {.unit = unit, .shown = {}}).result;
}

}  // namespace numtext
