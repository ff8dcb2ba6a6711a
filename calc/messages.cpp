// SPDX-License-Identifier: MIT
// The texts of the calculator's messages about a job, made into fixed buffers.
#include "calc/messages.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "calc/details.h"
#include "numtext/format.h"

namespace calc {
namespace {

using Number = std::array<char, kChartNumberSize>;

// A length as the chart shows its sizes: in the inch, the reduced fraction where it is
// a whole number of 128ths; else with the fewest decimals that read back.
std::string_view length_text(double length, const LengthUnit& unit, Number& out) noexcept {
  // A size of 0 from format_fraction means it wrote no fraction, and the decimal form below is
  // used instead. For example, 0.1875 is 24/128 and shows as 3/16. The text may point into `out`,
  // so the caller must keep that buffer until the text is used.
  if (unit.fractions) {
    const std::size_t size = format_fraction(length, out);
    if (size != 0) return {out.data(), size};
  }
  return format_slot_width(length, out);
}

// The stock's shape as the shop names it: "hex stock", "7-sided stock".
std::string_view shape_text(std::int16_t sides, std::span<char> out) noexcept {
  // The named shapes are literals and leave `out` untouched; other counts are written into it, so
  // 5 gives "5-sided". The longest a 16-bit count can make, "-32768-sided", is 12 characters and
  // fits the caller's 16.
  switch (sides) {
    case 3:
      return "triangular";
    case 4:
      return "square";
    case 6:
      return "hex";
    case 8:
      return "octagon";
    default:
      break;
  }
  const numtext::FormatResult made = numtext::format(out, "%d-sided", sides);
  return {out.data(), made.size};
}

// The text made, or, should it not fit (the buffer has room for the longest), the
// message's plain first words: never a message cut short.
std::string_view made_or(const numtext::FormatResult& made, std::span<const char> out,
                         std::string_view plain) noexcept {
  // `out` must be the buffer that `made` was written into, and `plain` must outlive the call, as
  // the literals passed here do.
  return made ? std::string_view(out.data(), made.size) : plain;
}

// The lengths and the shape are made in local buffers and copied into `out` by the final format
// call. What is returned therefore points into `out` or at a literal, never at a local.
std::string_view no_jaw_message(const Job& job, const LengthUnit& unit,
                                std::span<char, kMessageSize> out, bool converted) noexcept {
  constexpr std::string_view kPlain = "No bore diameter: the slots leave no jaw on this stock.";
  Number flats_digits;
  const std::string_view flats = length_text(job.flats, unit, flats_digits);
  // Zero across flats needs its own sentence: the limit is across flats times a sine, so it is 0
  // too, and no narrower slot could be suggested.
  if (job.flats == 0) {
    return made_or(numtext::format(out,
                                   "No bore diameter: stock of %s %s across flats leaves "
                                   "nothing for a jaw to hold.",
                                   flats, unit.name),
                   out, kPlain);
  }
  Number slot_digits;
  const std::string_view slot = length_text(job.slot, unit, slot_digits);
  std::array<char, 16> shape_name;
  const std::string_view shape = shape_text(job.sides, shape_name);
  // For 3/16 in hex stock the limit is 0.1875 * sin(30 degrees) = 0.09375, which rounds down to
  // 0.0937 at four decimals. Rounding to nearest would name 0.0938, a slot that still leaves no
  // jaw.
  const double widest = widest_slot(slot_limit(job.sides, job.flats), unit);
  Number widest_digits;
  // Narrower than one unit of the last decimal: a width of 0 would tell nothing.
  const bool named = widest > 0;
  // With four decimals this is 0.0001, and the message then reads "only slots narrower than 0.0001
  // in leave one".
  const double width = named ? widest : std::pow(10.0, -unit.decimals);
  // "3/16 in hex stock"; a size the user did not type is said to be across flats.
  std::array<char, kChartNumberSize + 64> stock_words;
  const numtext::FormatResult stock =
      converted
          ? numtext::format(stock_words, "%s stock of %s %s across flats", shape, flats, unit.name)
          : numtext::format(stock_words, "%s %s %s stock", flats, unit.name, shape);
  // Without this check a stock text that did not fit would go into the sentence below as if it
  // were whole.
  if (!stock) return kPlain;
  // The last argument finishes the sentence: " leave one" when only a bound is given, nothing when
  // the widest slot itself is named.
  return made_or(
      numtext::format(out, "No bore diameter: %s %s slots leave no jaw on %s; %s %s %s%s.", slot,
                      unit.name, std::string_view(stock_words.data(), stock.size),
                      named ? "the widest slot that leaves one is" : "only slots narrower than",
                      decimals_text(width, unit, widest_digits), unit.name,
                      named ? "" : " leave one"),
      out, kPlain);
}

}  // namespace

std::string_view decimals_text(double length, const LengthUnit& unit,
                               std::span<char, kChartNumberSize> out) noexcept {
  // The precision comes from the unit at run time, so the conversion is built here instead of
  // being written in a format literal. A precision of 3 writes 4.7625 with three decimals.
  const numtext::Conversion fixed =
      numtext::make_conversion({.precision = unit.decimals, .size_prefix = 'l', .letter = 'f'});
  const numtext::FormatResult made = numtext::format_to(out, fixed, numtext::make_arg(length));
  return {out.data(), made.size};
}

std::string_view narrow_jaw_message(const Job& job, const LengthUnit& unit,
                                    std::span<char, kMessageSize> out) noexcept {
  // The widths stay in long double until they are printed; only the text is made from a double.
  const long double jaw = jaw_width(job);
  const long double flat = flat_width(job.sides, job.flats);
  const double share = jaw_share_percent(job);
  // Rounded down, so that every slot under it leaves a tenth. A width that is a whole
  // number of the unit's last decimal (0.45 in for 1 in hex) counts as itself, though
  // the steps put it some 1e-19 below: a relative 1e-15 above it, the widest slot
  // under that.
  const long double tenth = slot_for_jaw(job.sides, job.flats, kNarrowJawShare);
  // Without the small factor, 0.45 in for 1 in hex would fall to 0.4499 at four decimals.
  const double tenth_slot = widest_slot(tenth * (1 + 1e-15L), unit);
  // Each length has a buffer of its own because one format call reads all three texts; a shared
  // buffer would show the last length three times.
  Number jaw_digits;
  Number flat_digits;
  Number slot_digits;
  return made_or(
      numtext::format(out,
                      "warning: each jaw bears on %s %s of a %s %s flat (%.0lf%%); a slot under "
                      "%s %s leaves a tenth of it",
                      decimals_text(static_cast<double>(jaw), unit, jaw_digits), unit.name,
                      decimals_text(static_cast<double>(flat), unit, flat_digits), unit.name, share,
                      decimals_text(tenth_slot, unit, slot_digits), unit.name),
      out, "warning: each jaw bears on less than a tenth of its flat");
}

std::string_view measure_heading(StockMeasure measure) noexcept {
  // The switch has no default, so a compiler that checks enum switches can point out a measure
  // added later. Until it gets a case, such a measure takes the across-flats text after the
  // switch.
  switch (measure) {
    case StockMeasure::across_flats:
      break;
    case StockMeasure::across_corners:
      return "Across corners";
    case StockMeasure::flat_to_corner:
      return "Height";
  }
  return "Across flats";
}

std::string_view measure_name(StockMeasure measure) noexcept {
  switch (measure) {
    case StockMeasure::across_flats:
      break;
    case StockMeasure::across_corners:
      return "across-corners dimension";
    case StockMeasure::flat_to_corner:
      return "height";
  }
  return "across-flats dimension";
}

// The dialog passes data() of this text on as a C string, so each return must stay a terminated
// literal, not a piece of a longer text.
std::string_view size_prompt(StockMeasure measure) noexcept {
  switch (measure) {
    case StockMeasure::across_flats:
      break;
    case StockMeasure::across_corners:
      return "Stock across corners dimension";
    case StockMeasure::flat_to_corner:
      return "Stock height from a flat to the opposite corner";
  }
  return "Stock across flats dimension";
}

std::string_view measure_misfit(StockMeasure measure, std::int16_t sides,
                                std::span<char, kMessageSize> out) noexcept {
  // Every measure but flat_to_corner gets the --corners rule, so call this only once measure_fits
  // has refused the pair. A further measure with a limit on sides needs its own rule here.
  const std::string_view rule =
      measure == StockMeasure::flat_to_corner
          ? "--height is for stock of an odd number of sides, 3 or more, whose flats face corners"
          : "--corners is for stock of 3 sides or more";
  // Should the count not fit, the rule alone is still a full explanation.
  return made_or(numtext::format(out, "%s: not %d", rule, sides), out, rule);
}

std::string_view narrow_jaw_note(bool csv) noexcept {
  // The text-chart note spells out the mark itself, so a change to kNarrowJawMark must be made in
  // both of these texts as well.
  return csv ? "Narrow jaws: at some bores each jaw bears on less than a tenth of its flat; the "
               "text chart marks them with *."
             : "*: each jaw bears on less than a tenth of its flat; a narrower slot leaves more.";
}

std::string_view no_bore_message(const Job& job, BoreError error, const LengthUnit& unit,
                                 std::span<char, kMessageSize> out, bool converted) noexcept {
  // Only no_jaw writes into `out`; the other errors return literals. With `none` the text is
  // empty, so callers check the error first.
  switch (error) {
    case BoreError::zero_sides:
      return "No bore diameter: the number of sides must not be 0.";
    case BoreError::no_finite:
      return "No bore diameter: these dimensions give no finite result.";
    case BoreError::no_jaw:
      return no_jaw_message(job, unit, out, converted);
    case BoreError::none:
      break;
  }
  return "";
}

std::string_view warning_message(const JobFaults& faults,
                                 std::span<char, kMessageSize> out) noexcept {
  if (!faults.any()) return "";
  std::string_view sign;
  // Both signs are tested together first; otherwise the across-flats branch would hide the
  // negative slot.
  if (faults.negative_flats && faults.negative_slot) {
    sign =
        "the across-flats dimension and the slot width are negative; their signs change "
        "the result";
  } else if (faults.negative_flats) {
    sign = "the across-flats dimension is negative; its sign changes the result";
  } else if (faults.negative_slot) {
    sign = "the slot width is negative; its sign changes the result";
  }
  const std::string_view sides = faults.few_sides ? "a polygon has at least 3 sides" : "";
  const std::string_view between = faults.few_sides && !sign.empty() ? "; " : "";
  // Parts that do not apply are empty and add nothing. Two sides with a negative slot give
  // "warning: a polygon has at least 3 sides; the slot width is negative; its sign changes the
  // result". The fallback is not empty, so the dialog's test for an empty warning still lets a
  // line through.
  return made_or(numtext::join_texts(out, {"warning: ", sides, between, sign}), out, "warning:");
}

std::string_view empty_cells_note(BoreError error, double slot, const LengthUnit& unit,
                                  std::span<char, kMessageSize> out) noexcept {
  switch (error) {
    case BoreError::zero_sides:
      return "Empty cells: 0 sides make no polygon.";
    case BoreError::no_finite:
      return "Empty cells: those dimensions give no finite result.";
    case BoreError::no_jaw: {
      Number slot_digits;
      // The note gives the rule in place of one widest slot, since the limit changes with the
      // stock's size and sides: 1 in hex needs a slot under 0.5 in, 1 in square one under about
      // 0.707 in.
      return made_or(numtext::format(out,
                                     "Empty cells: %s %s slots leave no jaw on that stock; a slot "
                                     "must be narrower than across flats times sin(180 degrees / "
                                     "sides).",
                                     length_text(slot, unit, slot_digits), unit.name),
                     out, "Empty cells: there the slots leave no jaw.");
    }
    case BoreError::none:
      break;
  }
  return "";
}

}  // namespace calc
