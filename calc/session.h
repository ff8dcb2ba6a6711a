// One run of the calculator on the console: the heading, the three questions, the
// calculation and the result line.
#pragma once

namespace calc {

// Exit statuses of a run.
inline constexpr int kExitResult = 0;      // the result line was written
inline constexpr int kExitNoDiameter = 1;  // 0 sides or no finite diameter: a message instead
inline constexpr int kExitOutputLost = 2;  // standard output failed: the result never arrived

// Holds the whole dialog on standard input and output and returns the run's exit
// status.
int run_session();

}  // namespace calc
