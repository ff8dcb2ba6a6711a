// SPDX-License-Identifier: MIT
// The collet bore by its closed form, for the tests' expected values: the flat meets
// the slot's edge at half the across-flats distance from the centre, along a side's
// half angle t = 180 / sides degrees, so the bore is
// 2 * sqrt(w^2/4 + ((F/2 - (w/2) sin t) / cos t)^2). Worked in plain double with its
// own grouping of the terms and the shop's degree factor: a second method beside the
// program's steps.
#pragma once

#include <cmath>

namespace test_support {

inline double closed_form_bore(double sides, double flats, double slot) {
  const double t = 180.0 / sides * 0.017453292519943334;
  const double d = (flats / 2 - (slot / 2) * std::sin(t)) / std::cos(t);
  return 2 * std::sqrt(slot * slot / 4 + d * d);
}

}  // namespace test_support
