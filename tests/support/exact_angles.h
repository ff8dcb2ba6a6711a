// SPDX-License-Identifier: MIT
// The sine and cosine of 180 / N degrees for the counts the shop's stock comes in,
// from their closed forms (sqrt 3 / 2, sqrt 2 / 2, 1 / 2, sqrt(2 - sqrt 2) / 2,
// (sqrt 6 - sqrt 2) / 4 and the cosines alike), worked to 50 digits with python3's
// decimal module and pasted here to 40 decimals: the tests' own source of the jaw's
// geometry, apart from any sine or cosine the program computes.
#pragma once

#include <cstdint>

namespace test_support {

struct ExactAngle {
  std::int16_t sides;
  long double sine;
  long double cosine;
};

inline constexpr ExactAngle kExactAngles[] = {
    {3, 0.8660254037844386467637231707529361834714L, 0.5L},
    {4, 0.7071067811865475244008443621048490392848L, 0.7071067811865475244008443621048490392848L},
    {6, 0.5L, 0.8660254037844386467637231707529361834714L},
    {8, 0.3826834323650897717284599840303988667613L, 0.9238795325112867561281831893967882868224L},
    {12, 0.2588190451025207623488988376240483283491L, 0.9659258262890682867497431997288973676339L},
};

}  // namespace test_support
