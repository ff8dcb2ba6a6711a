// Differential check of real number texts against a slow model of the rule that
// shares nothing with the formatter: the exact decimal value of a double comes from
// big-integer arithmetic (mantissa times a power of 2 or of 5), and the two
// roundings and the %f/%e/%g layouts are done on plain digit strings.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/format.h"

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
  while (low.size() > 1 && low.back() == 0) low.pop_back();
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

// A positive magnitude as all its digits: digits[0].digits[1]... times 10^exponent.
struct Exact {
  std::string digits;
  int exponent = 0;
};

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

struct RealFormat {
  char conversion;  // e E f F g G
  int precision;
  bool alternate;

  std::string text() const {
    return std::string("%") + (alternate ? "#" : "") + "." + std::to_string(precision) + conversion;
  }
};

std::string oracle(double value, const RealFormat& format) {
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

std::string hex_float(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);  // names the value in a failure message only
  return text;
}

// ---- The comparison ----------------------------------------------------------------

void expect_same_as_oracle(double value, const RealFormat& format) {
  const std::string fmt = format.text();
  char buffer[1024];
  const console::FormatResult result = console::format(buffer, fmt, value);
  ASSERT_EQ(result.error, console::FormatError::none) << fmt << " of " << hex_float(value);
  const std::string expected = oracle(value, format);
  ASSERT_EQ(std::string(buffer), expected)
      << fmt << " of " << hex_float(value) << " (" << exact_decimal(std::fabs(value)).digits << " e"
      << exact_decimal(std::fabs(value)).exponent << ")";
}

// Every precision 0..20 of %f and %e and a few of %g, for the values that matter most.
void expect_all_precisions(double value) {
  for (int p = 0; p <= 20; ++p) {
    if (std::fabs(value) < 1e100) expect_same_as_oracle(value, {'f', p, false});
    expect_same_as_oracle(value, {'e', p, false});
    expect_same_as_oracle(value, {'g', p, p % 3 == 0});
    if (testing::Test::HasFatalFailure()) return;
  }
}

// One %f (where the text stays short), one %e and one %g at random precisions.
void expect_random_formats(double value, std::mt19937_64& random) {
  std::uniform_int_distribution<int> precision(0, 20);
  std::uniform_int_distribution<int> coin(0, 1);
  if (std::fabs(value) < 1e100) {
    expect_same_as_oracle(value, {coin(random) ? 'f' : 'F', precision(random), coin(random) == 1});
  }
  expect_same_as_oracle(value, {coin(random) ? 'e' : 'E', precision(random), coin(random) == 1});
  expect_same_as_oracle(value, {coin(random) ? 'g' : 'G', precision(random), coin(random) == 1});
}

double with_random_sign(double value, std::mt19937_64& random) {
  return random() % 2 ? -value : value;
}

TEST(FormatOracle, RandomDoublesOverTheWholeRange) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 60000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    expect_random_formats(value, random);
    if (HasFatalFailure()) return;
  }
}

// Short decimal texts read as doubles, and their neighbours a few ulps away: the
// values whose 17th digit and beyond sit right at a rounding tie.
TEST(FormatOracle, ShortDecimalsAndTheirNeighbours) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digit_count(1, 7);
  std::uniform_int_distribution<int> scale(0, 12);
  for (int i = 0; i < 20000; ++i) {
    const auto limit = static_cast<std::uint64_t>(std::pow(10, digit_count(random)));
    const auto numerator = static_cast<double>(random() % limit);
    const double decimal = numerator / std::pow(10.0, scale(random));
    double below = decimal, above = decimal;
    expect_random_formats(with_random_sign(decimal, random), random);
    for (int ulps = 0; ulps < 3; ++ulps) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, INFINITY);
      expect_random_formats(with_random_sign(below, random), random);
      expect_random_formats(with_random_sign(above, random), random);
    }
    if (HasFatalFailure()) return;
  }
  for (double value : {0.125, 2.675, 1.0005, 0.045, 1.5e-5, 0.5772, 1.005, 0.03125, 9.9996}) {
    double neighbour = std::nextafter(value, 0.0);
    for (int i = 0; i < 3; ++i, neighbour = std::nextafter(neighbour, INFINITY)) {
      expect_all_precisions(neighbour);
      if (HasFatalFailure()) return;
    }
  }
}

// Odd multiples of 2^-n: exact binary fractions with short expansions ending in 5,
// which make the exact ties of both roundings.
TEST(FormatOracle, ExactBinaryTies) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> power(1, 70);
  for (int i = 0; i < 30000; ++i) {
    const auto odd = static_cast<double>((random() % (1u << 24)) | 1u);
    const double value = std::ldexp(odd, -power(random));
    expect_random_formats(with_random_sign(value, random), random);
    if (HasFatalFailure()) return;
  }
  expect_all_precisions(1.0000152587890625);  // 1 + 2^-16
}

TEST(FormatOracle, NearPowersOfTenAndExtremes) {
  for (int k = -320; k <= 308; ++k) {
    double value = std::pow(10.0, k);
    for (int ulps = 0; ulps < 3; ++ulps)
      value = std::nextafter(value, 0.0);
    for (int step = 0; step < 6; ++step, value = std::nextafter(value, INFINITY)) {
      if (k % 16 == 0) {
        expect_all_precisions(value);
      } else {
        std::mt19937_64 random(static_cast<std::uint64_t>(k + 1000) * 8 + step);
        expect_random_formats(value, random);
      }
      if (HasFatalFailure()) return;
    }
  }
  for (double value : {DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                       DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, 0.0, -0.0, -DBL_MAX, -DBL_TRUE_MIN}) {
    expect_all_precisions(value);
    if (HasFatalFailure()) return;
  }
}

// Doubles whose exact digits 17 to 24 round to "50000000" without being a tie: the
// only values for which the digits generated at first cannot decide. They are
// built, not searched for: for m * 2^-k, digit 16 stands at 10^-p and the tail
// beyond it is (m * 5^p mod 2^(k-p)) / 2^(k-p), so m is chosen to make that tail
// one half plus or minus a few parts in 2^(k-p).
TEST(FormatOracle, TailsTooCloseToAHalfToDecideEarly) {
  std::mt19937_64 random(3);
  int near_ties = 0;
  for (int binade = -20; binade <= 20; ++binade) {
    const int k = 52 - binade;  // value in [2^binade, 2^(binade + 1)) is m * 2^-k
    const int lowest_exponent = static_cast<int>(std::floor(binade * std::log10(2.0)));
    for (int decimal_exponent = lowest_exponent; decimal_exponent <= lowest_exponent + 1;
         ++decimal_exponent) {
      const int p = 15 - decimal_exponent;
      const int bits = k - p;
      if (p < 0 || bits < 30 || bits > 52) continue;
      const std::uint64_t modulus_mask = (std::uint64_t{1} << bits) - 1;
      std::uint64_t five_p = 1;
      for (int i = 0; i < p; ++i)
        five_p *= 5;                   // modulo 2^64, which is all that counts
      std::uint64_t inverse = five_p;  // Newton's step doubles the good bits
      for (int i = 0; i < 6; ++i)
        inverse *= 2 - five_p * inverse;
      for (const std::int64_t offset : {-5, -1, 0, 1, 7}) {
        const std::uint64_t tail = (std::uint64_t{1} << (bits - 1)) + offset;
        std::uint64_t m = (tail * inverse) & modulus_mask;
        // Random bits above the residue, and the leading bit: a 53-bit mantissa.
        const std::uint64_t high_bits = (random() >> 12) & ~modulus_mask;
        m |= high_bits | std::uint64_t{1} << 52;
        const double value = std::ldexp(static_cast<double>(m), -k);
        const Exact exact = exact_decimal(value);
        const std::string digits = exact.digits + std::string(32, '0');
        const std::string tail8 = digits.substr(16, 8);
        const bool undecided =
            (tail8 == "50000000" && digits[24] < '5') || (tail8 == "49999999" && digits[24] >= '5');
        near_ties += undecided;
        expect_all_precisions(value);
        expect_all_precisions(-value);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The construction must really reach the undecided tails, or this test shows nothing.
  EXPECT_GE(near_ties, 50);
}

}  // namespace
