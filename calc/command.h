// SPDX-License-Identifier: MIT
// The calculator as a shop command: without arguments the dialog, with three the
// answer to one job, with --chart a bore chart, with --jobs a job list's table; and
// --help and --version.
#pragma once

#include <cstdint>
#include <string_view>

#include "calc/session.h"
#include "numtext/scan.h"

namespace calc {

// Runs the program for its command line and returns the exit status.
int run_command(int argc, char** argv);

// The values of a job given as text (arguments, the fields of a job list), each read
// by the dialog's reply rule and to be read whole: the number of sides as its
// question reads it (a number, or a shape's name), a length as its questions in
// `unit` do ("0,045", "4.76 mm", and in millimetres "3/16 in").
numtext::Reading read_sides(std::string_view text, std::int16_t& sides) noexcept;
numtext::Reading read_length(std::string_view text, double& length, Unit unit) noexcept;

// Why a value `text` gives none, for the end of its message: "it is not a number", "it
// could be 1125 or 1.125", "it is empty".
struct WhyNot {
  char text[256];
  std::string_view view;
  operator std::string_view() const noexcept { return view; }  // NOLINT: a text
};
WhyNot why_not(std::string_view text, const numtext::Reading& reading) noexcept;

}  // namespace calc
