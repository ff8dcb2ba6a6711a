// SPDX-License-Identifier: MIT
// The formatter's conversions: which value each takes, and the first conversion of
// a format text, read by the one grammar (read_conversion).
#include "numtext/format.h"
#include "numtext/value_types.h"

namespace numtext {

bool takes(const Conversion& conv, ArgKind kind) noexcept {
  return detail::conversion_takes(conv, kind);
}

std::optional<Conversion> first_conversion(std::string_view fmt, std::size_t& begin,
                                           std::size_t& end) noexcept {
  for (std::size_t percent = fmt.find('%'); percent != std::string_view::npos;
       percent = fmt.find('%', percent)) {
    std::size_t pos = percent + 1;
    Conversion conv;
    if (read_conversion(fmt, pos, conv) != Spelled::served) return std::nullopt;
    if (conv.letter != '%') {
      begin = percent;
      end = pos;
      return conv;
    }
    percent = pos;
  }
  return std::nullopt;
}

}  // namespace numtext
