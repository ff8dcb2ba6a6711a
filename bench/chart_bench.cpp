// SPDX-License-Identifier: MIT
// A bore chart of the largest size, 10,000 rows of three bores each, made row by row
// into the chart's one line buffer as `collet --chart` makes it (without the writes,
// which scripts/bench.sh times with the whole program).
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "calc/chart.h"

namespace {

void chart_rows(benchmark::State& state, calc::ChartForm form) {
  calc::Chart chart;
  chart.sides[0] = 4;
  chart.sides[1] = 6;
  chart.sides[2] = 8;
  chart.columns = 3;
  chart.flats = {1.0 / 64, 10000.0 / 64, 1.0 / 64};
  chart.rows = calc::count_rows(chart.flats).rows;
  chart.slot = 0.045;
  chart.form = form;
  std::array<char, calc::kChartLineSize> line;
  for (auto _ : state) {
    std::array<char, calc::kChartNumberSize> slot_text;
    const std::string_view slot_width = calc::format_slot_width(chart.slot, slot_text);
    std::size_t total = calc::format_chart_header(chart, slot_width, line);
    for (std::size_t row = 0; row < chart.rows; ++row) {
      total += calc::format_chart_row(chart, slot_width, row, line);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["rows"] = static_cast<double>(chart.rows);
}

void chart_text(benchmark::State& state) {
  chart_rows(state, calc::ChartForm::text);
}
void chart_csv(benchmark::State& state) {
  chart_rows(state, calc::ChartForm::csv);
}

}  // namespace

BENCHMARK(chart_text)->Name("chart/10000_rows_text")->Unit(benchmark::kMillisecond);
BENCHMARK(chart_csv)->Name("chart/10000_rows_csv")->Unit(benchmark::kMillisecond);
