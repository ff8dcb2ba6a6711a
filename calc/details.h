// SPDX-License-Identifier: MIT
// The details of an answer, the lines below its result line: the bore in the other
// unit, how wide each jaw bears, the widest slot that leaves a jaw, and the standard
// drills nearest the bore in each series.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "calc/chart.h"
#include "calc/collet.h"
#include "calc/session.h"

namespace calc {

// Room for the whole block: a dozen lines of a few numbers each, every one as long as
// a chart's numbers may be.
inline constexpr std::size_t kDetailsSize = 24 * kChartNumberSize;

// The details of `job`, whose bore is `diameter` in the unit of `measure`, each line
// ending with a newline. For a job the jaw rule does not judge (fewer than 3 sides,
// negative dimensions) only the bore in the other unit and the drills. The empty
// text should they not fit (they cannot).
std::string_view format_details(const Job& job, double diameter, const Measure& measure,
                                std::span<char, kDetailsSize> out) noexcept;

// A jaw's share of its flat in whole percent, rounded down (a share within 1e-9 of a
// percent above it counting as it), so that a jaw under a tenth never shows 10%.
double jaw_share_percent(const Job& job) noexcept;

}  // namespace calc
