// cf: a format's type code, from every letter it holds, literal words included.
#include <array>
#include <cstdint>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"
#include "numtext/value_types.h"
#include "terminal/output.h"

namespace dialog {

namespace {

// The letters the classification tests, each as the bit it sets when present.
constexpr unsigned kC = 1u << 0;
constexpr unsigned kS = 1u << 1;
constexpr unsigned kDI = 1u << 2;
constexpr unsigned kU = 1u << 3;
constexpr unsigned kReal = 1u << 4;
constexpr unsigned kH = 1u << 5;
constexpr unsigned kLOrCapitalL = 1u << 6;

constexpr unsigned letter_bit(char c) noexcept {
  switch (c) {
    case 'c':
      return kC;
    case 's':
      return kS;
    case 'd':
    case 'i':
      return kDI;
    case 'u':
      return kU;
    case 'h':
      return kH;
    case 'l':
    case 'L':
      return kLOrCapitalL;
    default:
      return numtext::is_real_letter(c) ? kReal : 0u;
  }
}

// The bit of every character, looked up in one load per character of a format.
constexpr auto kLetterBits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (std::size_t c = 0; c < bits.size(); ++c)
    bits[c] = static_cast<std::uint8_t>(letter_bit(static_cast<char>(c)));
  return bits;
}();

}  // namespace

std::int8_t type_code(std::string_view format) noexcept {
  // Every letter of the format counts, wherever it stands: literal words included.
  // One pass notes which letters it holds; the rules then look at the set.
  // A 'c' decides it whatever else the format holds, so the pass ends there.
  unsigned held = 0;
  for (const char c : format) {
    held |= kLetterBits[static_cast<unsigned char>(c)];
    if ((held & kC) != 0) return kCharacter;
  }
  const auto holds = [held](unsigned letters) { return (held & letters) != 0; };

  // The strongest letter held names the type, the size prefixes held its width.
  using numtext::LetterClass;
  using numtext::SizeClass;
  const LetterClass letter = holds(kS)      ? LetterClass::text
                             : holds(kReal) ? LetterClass::real
                             : holds(kU)    ? LetterClass::unsigned_integer
                             : holds(kDI)   ? LetterClass::signed_integer
                                            : LetterClass::none;
  const bool h = holds(kH);
  const bool l = holds(kLOrCapitalL);
  const SizeClass size = h && l ? SizeClass::h_and_l
                         : h    ? SizeClass::h
                         : l    ? SizeClass::l
                                : SizeClass::none;
  return numtext::type_named(letter, size);
}

std::int8_t classify(std::string_view format) {
  const std::int8_t code = type_code(format);
  if (code < 0) terminal::write_text(kCfErrorLine);
  return code;
}

}  // namespace dialog
