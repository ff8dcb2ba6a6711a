// SPDX-License-Identifier: MIT
// What the calculator says about a job beside or instead of its result: why a job has
// no bore, what is wrong with a job it computes all the same, and why cells of a
// chart are empty. Every such text is made here, with its lengths in a unit given,
// into a caller's fixed buffer; none ends with a newline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/chart.h"
#include "calc/collet.h"

namespace calc {

// Room for the longest message: three lengths as long as a chart's numbers may be,
// and the words around them.
inline constexpr std::size_t kMessageSize = 3 * kChartNumberSize + 256;

// A length with the unit's decimals, as the result line writes a diameter.
std::string_view decimals_text(double length, const LengthUnit& unit,
                               std::span<char, kChartNumberSize> out) noexcept;

// The line that stands instead of the result line when collet_bore gives `error`
// (other than none) for `job`. For slots that leave no jaw it names the slot, the
// stock and the widest slot that leaves one, rounded down to the unit's decimals.
// `converted` says that the stock was given otherwise (across corners, or by its
// height) and turned into the job's across flats, which the message then says it
// names.
std::string_view no_bore_message(const Job& job, BoreError error, const LengthUnit& unit,
                                 std::span<char, kMessageSize> out,
                                 bool converted = false) noexcept;

// The one warning line for a job that is computed though no stock and collet can be
// as it says ("warning: a polygon has at least 3 sides"); the empty text when
// `faults` has none.
std::string_view warning_message(const JobFaults& faults,
                                 std::span<char, kMessageSize> out) noexcept;

// The warning line for a job whose jaws bear on less than a tenth of their flats
// (see has_narrow_jaw): the jaw and the flat in `unit`, the jaw's share, and the slot
// width under which a jaw bears on a tenth.
std::string_view narrow_jaw_message(const Job& job, const LengthUnit& unit,
                                    std::span<char, kMessageSize> out) noexcept;

// The mark a chart puts after a bore whose jaws are narrow, and the note below the
// chart that says what it means (for a CSV chart, whose fields carry no mark, on
// standard error).
inline constexpr std::string_view kNarrowJawMark = "*";
std::string_view narrow_jaw_note(bool csv) noexcept;

// What a size given by `measure` is called: over a column ("Across flats", "Across
// corners", "Height"), and in a sentence ("across-flats dimension", "height").
std::string_view measure_heading(StockMeasure measure) noexcept;
std::string_view measure_name(StockMeasure measure) noexcept;
// The dialog's question for the stock's size as `measure` gives it.
std::string_view size_prompt(StockMeasure measure) noexcept;

// Why stock of `sides` cannot be given by `measure` (see measure_fits), for a usage
// error or a line at the dialog: "--height is for stock of an odd number of sides, 3
// or more, whose flats face corners: not 6".
std::string_view measure_misfit(StockMeasure measure, std::int16_t sides,
                                std::span<char, kMessageSize> out) noexcept;

// The line below a chart that says why its cells are empty where collet_bore gave
// `error` for them; `slot` is the chart's slot width, in `unit`.
std::string_view empty_cells_note(BoreError error, double slot, const LengthUnit& unit,
                                  std::span<char, kMessageSize> out) noexcept;

}  // namespace calc
