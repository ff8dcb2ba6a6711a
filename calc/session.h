// One run of the calculator on the console: the heading, the three questions, the
// calculation and the result line.
#pragma once

namespace calc {

// Exit statuses of a run. When several apply, the lost output wins, then the lost
// input: a result or message that never arrived, or that answers a job the input did
// not fully give, is no success.
inline constexpr int kExitResult = 0;      // the result line was written
inline constexpr int kExitNoDiameter = 1;  // 0 sides or no finite diameter: a message instead
inline constexpr int kExitOutputLost = 2;  // standard output failed: the result never arrived
inline constexpr int kExitInputLost = 3;   // a read error or an over-long line ended input

// Holds the whole dialog on standard input and output and returns the run's exit
// status.
int run_session();

}  // namespace calc
