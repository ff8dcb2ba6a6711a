// SPDX-License-Identifier: MIT
// The collet bore worked step by step in the shop's order, and the slot limit that
// decides whether a job has a jaw at all.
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

// Step 1: the half angle of one side, stored. Not for 0 sides.
double half_angle_of(std::int16_t sides) noexcept {
  return to_double(Extended{180.0} / Extended{static_cast<double>(sides)});
}

}  // namespace

bool is_collet_job(const Job& job) noexcept {
  return job.sides >= 3 && std::isfinite(job.flats) && job.flats >= 0 && std::isfinite(job.slot) &&
         job.slot >= 0;
}

long double side_angle(std::int16_t sides) noexcept {
  return Extended{180} / Extended{static_cast<double>(sides)} * kRadiansPerDegree;
}

long double flat_width(std::int16_t sides, double flats) noexcept {
  return Extended{flats} * std::tan(side_angle(sides));
}

long double jaw_width(const Job& job) noexcept {
  const Extended angle = side_angle(job.sides);
  return Extended{job.flats} * std::tan(angle) - Extended{job.slot} / std::cos(angle);
}

long double slot_for_jaw(std::int16_t sides, double flats, long double share) noexcept {
  return Extended{flats} * std::sin(side_angle(sides)) * (1 - share);
}

long double slot_limit(std::int16_t sides, double flats) noexcept {
  // A jaw of kJawBound F: multiplied by the cosine, the jaw width's slot term is the
  // slot itself.
  const Extended angle = side_angle(sides);
  return Extended{flats} * (std::sin(angle) - kJawBound * std::cos(angle));
}

bool has_narrow_jaw(const Job& job) noexcept {
  return is_collet_job(job) && jaw_width(job) < kNarrowJawShare * flat_width(job.sides, job.flats);
}

bool measure_fits(StockMeasure measure, std::int16_t sides) noexcept {
  switch (measure) {
    case StockMeasure::across_flats:
      return true;
    case StockMeasure::across_corners:
      return sides >= 3;
    case StockMeasure::flat_to_corner:
      return sides >= 3 && sides % 2 == 1;
  }
  return false;
}

double flats_from_measure(StockMeasure measure, std::int16_t sides, double measured) noexcept {
  if (measure == StockMeasure::across_flats) return measured;
  const Extended cosine = std::cos(side_angle(sides));
  if (measure == StockMeasure::across_corners) return to_double(Extended{measured} * cosine);
  // h = F/2 + F/(2 cos): the inscribed radius to the flat, the circumscribed one on
  // to the corner.
  return to_double(2 * Extended{measured} * cosine / (cosine + 1));
}

bool leaves_jaw(double slot, long double limit) noexcept {
  return Extended{slot} < limit;
}

double widest_slot(long double limit, const LengthUnit& unit) noexcept {
  const Extended scale = std::pow(Extended{10}, unit.decimals);
  // From one unit above the limit rounded down, since the roundings of the product
  // and of the quotient may put the rounded-down width a unit off either way; then a
  // unit down (or a double down, where a unit is below the double's resolution) until
  // the slot leaves a jaw.
  Extended units = std::floor(limit * scale) + 1;
  double width = to_double(units / scale);
  while (width >= 0 && !leaves_jaw(width, limit)) {
    units -= 1;
    const double lower = to_double(units / scale);
    width = lower < width ? lower : std::nextafter(width, -1.0);
  }
  return width;
}

JobFaults job_faults(const Job& job) noexcept {
  return {.few_sides = job.sides < 3 && job.sides != 0,
          .negative_flats = job.flats < 0,
          .negative_slot = job.slot < 0};
}

BoreResult collet_bore(const Job& job) noexcept {
  BoreResult result{};
  if (job.sides == 0) {
    result.error = BoreError::zero_sides;
    return result;
  }
  Bore& b = result.bore;

  b.half_angle = half_angle_of(job.sides);

  // Steps 2 and 3: cosine and sine, each from its own argument formed afresh from the
  // stored half angle. First, whether the slots leave a jaw at all, which the
  // geometry decides, not the shop's degree factor.
  b.angle = angle_in_radians(b.half_angle);
  b.sine = std::sin(angle_in_radians(b.half_angle));
  if (is_collet_job(job) && !leaves_jaw(job.slot, slot_limit(job.sides, job.flats))) {
    result.error = BoreError::no_jaw;
    return result;
  }
  b.cosine = std::cos(angle_in_radians(b.half_angle));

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
