// SPDX-License-Identifier: MIT
// The details block, made line by line into one fixed buffer.
#include "calc/details.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "calc/drills.h"
#include "calc/messages.h"
#include "calc/text_line.h"
#include "numtext/format.h"
#include "numtext/narrowing.h"

namespace calc {
namespace {

using Number = std::array<char, kChartNumberSize>;

// A difference with its sign, "+0.0002", "-0.0083"; one that rounds to nothing at the
// unit's decimals has none, so that a drill on the bore reads "0.0000".
std::string_view difference_text(double difference, const LengthUnit& unit, Number& out) noexcept {
  const numtext::Conversion signed_fixed = numtext::make_conversion(
      {.plus = true, .precision = unit.decimals, .size_prefix = 'l', .letter = 'f'});
  const numtext::FormatResult made =
      numtext::format_to(out, signed_fixed, numtext::make_arg(difference));
  std::string_view text(out.data(), made.size);
  if (text.size() > 1 && text.find_first_not_of("0.", 1) == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view series_name(DrillSeries series) noexcept {
  switch (series) {
    case DrillSeries::number_letter:
      return "Number drills:      ";
    case DrillSeries::fractional:
      return "Fractional drills:  ";
    case DrillSeries::metric:
      return "Metric drills:      ";
  }
  return "";
}

// One drill: its name, its size in the job's unit unless the name is that size
// already (a metric drill in a metric job), and its difference from the bore, or
// that it is the bore's size.
void add_drill(Line& block, DrillSeries series, std::size_t index, double diameter,
               const Measure& measure, bool on_bore) {
  const bool millimetres = measure.length.name == kMillimetre.name;
  std::array<char, 32> name_text;
  const std::string_view name = drill_name(series, index, name_text);
  const double size = drill_size(series, index, millimetres);
  Number size_digits;
  Number difference_digits;
  const auto difference = numtext::narrowed<double>(static_cast<long double>(size) -
                                                    static_cast<long double>(diameter));
  if (series == DrillSeries::metric && millimetres) {
    block.add("%s", name);
  } else {
    block.add("%s %s %s", name, decimals_text(size, measure.length, size_digits),
              measure.length.name);
  }
  if (on_bore) {
    block.add(", on the bore");
  } else {
    block.add(" (%s)", difference_text(difference, measure.length, difference_digits));
  }
}

void add_drills(Line& block, DrillSeries series, double diameter, const Measure& measure) {
  const bool millimetres = measure.length.name == kMillimetre.name;
  const NearestDrills nearest = nearest_drills(series, diameter, millimetres);
  block.add("  %s", series_name(series));
  if (nearest.under == kNoDrill) {
    block.add("none smaller, ");
  } else {
    add_drill(block, series, nearest.under, diameter, measure, nearest.over == nearest.under);
    if (nearest.over == nearest.under) {
      block.add("\n");
      return;
    }
    block.add(", ");
  }
  if (nearest.over == kNoDrill) {
    block.add("none larger\n");
  } else {
    add_drill(block, series, nearest.over, diameter, measure, false);
    block.add("\n");
  }
}

}  // namespace

double jaw_share_percent(const Job& job) noexcept {
  const long double share = 100 * jaw_width(job) / flat_width(job.sides, job.flats);
  return static_cast<double>(std::floor(share + 1e-9L));
}

std::string_view format_details(const Job& job, double diameter, const Measure& measure,
                                std::span<char, kDetailsSize> out) noexcept {
  Line block(out);
  const bool millimetres = measure.length.name == kMillimetre.name;
  Number digits;
  if (millimetres) {
    // 25.4 mm is 127/5: the quotient of the bore by it, rounded once to extended.
    const auto inches = numtext::narrowed<double>(static_cast<long double>(diameter) * 5 / 127);
    block.add("  Bore:               %s in\n", decimals_text(inches, kInch, digits));
  } else {
    block.add("  Bore:               %s mm\n",
              decimals_text(inches_to_millimetres(diameter), kMillimetre, digits));
  }
  if (is_collet_job(job)) {
    Number jaw_digits;
    Number flat_digits;
    const std::string_view unit = measure.length.name;
    block.add("  Jaw:                %s %s of each %s %s flat (%.0lf%%)\n",
              decimals_text(static_cast<double>(jaw_width(job)), measure.length, jaw_digits), unit,
              decimals_text(static_cast<double>(flat_width(job.sides, job.flats)), measure.length,
                            flat_digits),
              unit, jaw_share_percent(job));
    const double widest = widest_slot(slot_limit(job.sides, job.flats), measure.length);
    if (widest > 0) {
      block.add("  Widest slot:        %s %s leaves a jaw\n",
                decimals_text(widest, measure.length, digits), unit);
    } else {
      // Only slots narrower than one unit of the last decimal leave one.
      block.add("  Widest slot:        under %s %s leaves a jaw\n",
                decimals_text(std::pow(10.0, -measure.length.decimals), measure.length, digits),
                unit);
    }
  }
  for (const DrillSeries series : kDrillSeries) {
    add_drills(block, series, diameter, measure);
  }
  return block.text();
}

}  // namespace calc
