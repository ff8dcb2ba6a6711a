// SPDX-License-Identifier: MIT
// Test support: the exact decimal model of the shop's number-text rule (see the header).
#include "tests/support/exact_decimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace oracle {

namespace {

// ---- Exact decimal expansion -------------------------------------------------------

using Limbs = std::vector<std::uint32_t>;  // base 1e9, least significant first
constexpr std::uint64_t kBase = 1'000'000'000;

void multiply_small(Limbs& n, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = limb * factor + carry;
    limb = static_cast<std::uint32_t>(product % kBase);
    carry = product / kBase;
  }
  for (; carry != 0; carry /= kBase)
    n.push_back(static_cast<std::uint32_t>(carry % kBase));
}

// n * m for a mantissa m below 2^53, split into two factors below 1e9.
Limbs multiply(const Limbs& n, std::uint64_t m) {
  Limbs low = n;
  multiply_small(low, m % kBase);
  Limbs high = n;
  multiply_small(high, m / kBase);
  high.insert(high.begin(), 0);  // times 1e9
  if (low.size() < high.size()) low.resize(high.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < low.size(); ++i) {
    const std::uint64_t sum = low[i] + (i < high.size() ? high[i] : 0) + carry;
    low[i] = static_cast<std::uint32_t>(sum % kBase);
    carry = sum / kBase;
  }
  if (carry != 0) low.push_back(static_cast<std::uint32_t>(carry));
  while (low.size() > 1 && low.back() == 0)
    low.pop_back();
  return low;
}

// base^0 .. base^count as big integers.
std::vector<Limbs> powers_of(std::uint64_t base, int count) {
  std::vector<Limbs> powers{Limbs{1}};
  for (int i = 1; i <= count; ++i) {
    powers.push_back(powers.back());
    multiply_small(powers.back(), base);
  }
  return powers;
}

std::string decimal_text(const Limbs& n) {
  std::string text = std::to_string(n.back());
  for (std::size_t i = n.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(n[i]);
    text += std::string(9 - limb.size(), '0') + limb;
  }
  return text;
}

}  // namespace

Exact exact_decimal(double magnitude) {
  static const std::vector<Limbs> powers_of_two = powers_of(2, 971);
  static const std::vector<Limbs> powers_of_five = powers_of(5, 1074);

  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int binary_exponent = (biased == 0 ? 1 : biased) - 1075;  // value = mantissa * 2^this

  // m * 2^-k is m * 5^k / 10^k: the digits of m * 5^k with the point moved k places.
  const bool integer = binary_exponent >= 0;
  const Limbs n = multiply(
      integer ? powers_of_two[binary_exponent] : powers_of_five[-binary_exponent], mantissa);
  Exact exact{decimal_text(n), 0};
  exact.exponent = static_cast<int>(exact.digits.size()) - 1 - (integer ? 0 : -binary_exponent);
  return exact;
}

namespace {

// ---- The rule on digit strings -----------------------------------------------------

// Adds one in the last place; the text grows by a digit when every digit was 9.
std::string increment(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

// Exactly 16 digits d0.d1...d15 times 10^exponent; zero is 16 zeros, exponent 0.
struct Sixteen {
  std::string digits = std::string(16, '0');
  int exponent = 0;
};

Sixteen first_rounding(double magnitude) {
  if (magnitude == 0) return {};
  const Exact exact = exact_decimal(magnitude);
  std::string all = exact.digits + std::string(17, '0');
  Sixteen s{all.substr(0, 16), exact.exponent};
  if (all[16] >= '5') {
    s.digits = increment(s.digits);
    if (s.digits.size() > 16) {
      s.digits.pop_back();
      ++s.exponent;
    }
  }
  return s;
}

// %f: the value times 10^precision, rounded to an integer half away from zero,
// then the point put back.
std::string oracle_fixed(const Sixteen& s, int precision, bool alternate) {
  const int shift = s.exponent - 15 + precision;  // value * 10^precision = digits * 10^shift
  std::string scaled;
  if (shift >= 0) {
    scaled = s.digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const auto dropped = static_cast<std::size_t>(-shift);
    const std::string padded = std::string(dropped + 1, '0') + s.digits;
    scaled = padded.substr(0, padded.size() - dropped);
    if (padded[padded.size() - dropped] >= '5') scaled = increment(scaled);
  }
  const auto decimals = static_cast<std::size_t>(precision);
  if (scaled.size() < decimals + 1) scaled.insert(0, decimals + 1 - scaled.size(), '0');
  std::string integer_part = scaled.substr(0, scaled.size() - decimals);
  integer_part.erase(0, std::min(integer_part.find_first_not_of('0'), integer_part.size() - 1));
  std::string text = integer_part;
  if (precision > 0 || alternate) text += ".";
  return text + scaled.substr(scaled.size() - decimals);
}

// %e: the first precision + 1 digits, rounded half away from zero.
std::string oracle_exponent(const Sixteen& s, int precision, bool alternate) {
  const auto kept = static_cast<std::size_t>(precision) + 1;
  int exponent = s.exponent;
  std::string digits;
  if (kept >= 16) {
    digits = s.digits + std::string(kept - 16, '0');
  } else {
    digits = s.digits.substr(0, kept);
    if (s.digits[kept] >= '5') {
      digits = increment(digits);
      if (digits.size() > kept) {
        digits.pop_back();
        ++exponent;
      }
    }
  }
  std::string text = digits.substr(0, 1);
  if (precision > 0 || alternate) {
    text += '.';
    text.append(digits, 1);
  }
  const std::string exponent_digits = std::to_string(std::abs(exponent));
  text += exponent < 0 ? "e-" : "e+";
  if (exponent_digits.size() < 2) text += "0";
  return text + exponent_digits;
}

// %g, by its definition: the exponent X of the %e text with P - 1 decimals picks
// the style, then trailing zeros and a bare point go unless '#'.
std::string oracle_general(const Sixteen& s, int precision, bool alternate) {
  const int significant = precision == 0 ? 1 : precision;
  const std::string e_text = oracle_exponent(s, significant - 1, false);
  const int exponent = std::stoi(e_text.substr(e_text.find('e') + 1));
  std::string text = significant > exponent && exponent >= -4
                         ? oracle_fixed(s, significant - 1 - exponent, alternate)
                         : oracle_exponent(s, significant - 1, alternate);
  if (!alternate) {
    const std::size_t e = std::min(text.find('e'), text.size());
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      mantissa.erase(mantissa.find_last_not_of('0') + 1);
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    text = mantissa + text.substr(e);
  }
  return text;
}

}  // namespace

std::string RealFormat::text() const {
  return std::string("%") + (alternate ? "#" : "") + "." + std::to_string(precision) + conversion;
}

std::string real_text(double value, const RealFormat& format) {
  const Sixteen s = first_rounding(std::fabs(value));
  std::string text;
  switch (format.conversion | 0x20) {
    case 'f':
      text = oracle_fixed(s, format.precision, format.alternate);
      break;
    case 'e':
      text = oracle_exponent(s, format.precision, format.alternate);
      break;
    default:
      text = oracle_general(s, format.precision, format.alternate);
      break;
  }
  if (format.conversion < 'a') {
    for (char& c : text)
      c = c == 'e' ? 'E' : c;
  }
  return (std::signbit(value) && value != 0 ? "-" : "") + text;
}

}  // namespace oracle
