// SPDX-License-Identifier: MIT
// The formatter's conversions: which value each takes, and the conversions a format
// text spells, read by the one grammar in format_parts.h.
#include "numtext/format_parts.h"
#include "numtext/value_types.h"

namespace numtext {

bool takes(const Conversion& conv, ArgKind kind) noexcept {
  return detail::conversion_takes(conv, kind);
}

Spelled spell_conversion(std::string_view spec, Conversion& conv, std::size_t& end) noexcept {
  // The commonest shape of a bare format, a size prefix and a letter ("lf", "hu"),
  // read straight, as the grammar reads it (the letter alone is its own first case).
  if (spec.size() >= 2 && is_size_prefix(spec[0]) && letter_class(spec[1]) != LetterClass::none) {
    conv.size_prefix = spec[0];
    conv.letter = spec[1];
    conv.meaning = meaning_of(conv.size_prefix, conv.letter);
    if (!detail::serves_letter(conv)) return Spelled::not_served;
    end = 2;
    return Spelled::served;
  }
  std::size_t pos = 0;
  const Spelled spelled = detail::read_conversion_at(spec, pos, conv);
  if (spelled == Spelled::served) end = pos;
  return spelled;
}

std::optional<Conversion> read_conversion(std::string_view spec, std::size_t& end) noexcept {
  Conversion conv;
  if (spell_conversion(spec, conv, end) != Spelled::served || conv.letter == '%') {
    return std::nullopt;
  }
  return conv;
}

std::optional<Conversion> first_conversion(std::string_view fmt, std::size_t& begin,
                                           std::size_t& end) noexcept {
  for (std::size_t percent = fmt.find('%'); percent != std::string_view::npos;
       percent = fmt.find('%', percent)) {
    std::size_t pos = percent + 1;
    Conversion conv;
    if (!detail::parse_conversion(fmt, pos, conv)) return std::nullopt;
    if (conv.letter != '%') {
      begin = percent;
      end = pos;
      return conv;
    }
    percent = pos;
  }
  return std::nullopt;
}

std::optional<Conversion> first_conversion(std::string_view fmt) noexcept {
  std::size_t begin = 0;
  std::size_t end = 0;
  return first_conversion(fmt, begin, end);
}

}  // namespace numtext
