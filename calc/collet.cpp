#include "calc/collet.h"

#include <cmath>
#include <limits>

#include "numtext/narrowing.h"

namespace calc {

namespace {

// The working precision of one expression: the x87 extended format's 64-bit
// significand on x86-64. Every step below forms its expression in it and rounds to
// double only where the value is stored or handed to a math function.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the shop's figures are worked with a 64-bit significand");

// Rounds an extended result to the double it is stored as. Huge dimensions can take
// a result past the double range, where the plain conversion is undefined: it goes
// to the infinity of its sign, as rounding to nearest does, and the finiteness check
// then reports it.
double to_double(Extended value) noexcept {
  return numtext::narrowed<double>(value);
}

double angle_in_radians(double half_angle) noexcept {
  return to_double(Extended{half_angle} * Extended{kDegreeFactor});
}

}  // namespace

BoreResult collet_bore(const Job& job) noexcept {
  BoreResult result{};
  if (job.sides == 0) {
    result.error = BoreError::zero_sides;
    return result;
  }
  Bore& b = result.bore;

  // Step 1: the half angle of one side, stored.
  b.half_angle = to_double(Extended{180.0} / Extended{static_cast<double>(job.sides)});

  // Steps 2 and 3: cosine and sine, each from its own argument formed afresh from the
  // stored half angle.
  b.angle = angle_in_radians(b.half_angle);
  b.cosine = std::cos(angle_in_radians(b.half_angle));
  b.sine = std::sin(angle_in_radians(b.half_angle));

  // Step 4: a quarter of the slot width squared, multiplied in this order.
  const Extended half_slot_squared = (Extended{job.slot} * Extended{0.25}) * Extended{job.slot};

  // Step 5: how far out along the slot's centre line the flat crosses the slot's edge;
  // each term is divided by the cosine on its own.
  const Extended c = b.cosine;
  const Extended along_slot = (Extended{job.flats} * Extended{0.5}) / c -
                              ((Extended{job.slot} * Extended{0.5}) * Extended{b.sine}) / c;

  // Steps 6 and 7: the radicand is rounded to double as sqrt takes it, and the
  // diameter is rounded again when stored.
  b.half_slot_squared = to_double(half_slot_squared);
  b.along_slot = to_double(along_slot);
  b.radicand = to_double(half_slot_squared + along_slot * along_slot);
  b.diameter = to_double(Extended{std::sqrt(b.radicand)} * Extended{2.0});

  const bool finite = std::isfinite(job.flats) && std::isfinite(job.slot) &&
                      std::isfinite(b.radicand) && std::isfinite(b.diameter);
  result.error = finite ? BoreError::none : BoreError::no_finite;
  return result;
}

}  // namespace calc
