// The formatter's conversions: which it serves, which value each takes, and the
// conversions a format text spells, read by the one grammar in format_parts.h.
#include "numtext/format_parts.h"
#include "numtext/value_types.h"

namespace numtext {

bool is_served(const Conversion& conv) noexcept {
  return detail::serves(conv);
}

bool takes(const Conversion& conv, ArgKind kind) noexcept {
  return detail::conversion_takes(conv, kind);
}

std::optional<Conversion> read_conversion(std::string_view spec, std::size_t& end) noexcept {
  std::size_t pos = 0;
  Conversion conv;
  if (!detail::parse_conversion(spec, pos, conv) || conv.letter == '%') return std::nullopt;
  end = pos;
  return conv;
}

std::optional<Conversion> first_conversion(std::string_view fmt) noexcept {
  for (std::size_t percent = fmt.find('%'); percent != std::string_view::npos;
       percent = fmt.find('%', percent)) {
    std::size_t pos = percent + 1;
    Conversion conv;
    if (!detail::parse_conversion(fmt, pos, conv)) return std::nullopt;
    if (conv.letter != '%') return conv;
    percent = pos;
  }
  return std::nullopt;
}

bool spells_conversion(std::string_view spec) noexcept {
  Conversion flags;
  std::size_t at = 0;
  const auto skip_digits = [&] {
    while (at < spec.size() && is_digit(spec[at]))
      ++at;
  };
  while (at < spec.size() && detail::set_flag(flags, spec[at]))
    ++at;
  skip_digits();
  if (at < spec.size() && spec[at] == '.') {
    ++at;
    skip_digits();
  }
  if (at < spec.size() && (spec[at] == 'h' || spec[at] == 'l' || spec[at] == 'L')) ++at;
  if (at == spec.size()) return false;
  const char letter = spec[at];
  return letter == 'd' || letter == 'i' || letter == 'u' || letter == 'c' || letter == 's' ||
         is_real_letter(letter);
}

bool first_conversion_takes(std::string_view fmt, ArgKind kind) noexcept {
  const std::optional<Conversion> conv = first_conversion(fmt);
  return conv && takes(*conv, kind);
}

}  // namespace numtext
