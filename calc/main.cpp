// SPDX-License-Identifier: MIT
// The collet calculator: its command line decides what it does, and the outcome is
// the process's status.
#include "calc/command.h"

int main(int argc, char** argv) {
  return calc::run_command(argc, argv);
}
