// Correctly rounded reals of exact integer ratios, for replies given as fractions.
#pragma once

#include <cstdint>

namespace numtext {

// The double nearest to numerator / denominator, a tie going to the even one.
// `denominator` must not be 0.
double nearest_double(std::uint64_t numerator, std::uint32_t denominator) noexcept;

// The same rounded to a float directly, never through a double.
float nearest_float(std::uint64_t numerator, std::uint32_t denominator) noexcept;

}  // namespace numtext
