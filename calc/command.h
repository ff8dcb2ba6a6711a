// SPDX-License-Identifier: MIT
// The calculator as a shop command: without arguments the dialog, with three the
// answer to one job, with --chart a bore chart; and --help and --version.
#pragma once

namespace calc {

// Runs the program for its command line and returns the exit status.
int run_command(int argc, char** argv);

}  // namespace calc
