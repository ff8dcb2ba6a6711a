// SPDX-License-Identifier: MIT
// A question of the kit asked by a program that takes a signal of its own many times a
// second, with a handler installed without SA_RESTART (so that every system call the
// signal interrupts fails with EINTR), for the end-to-end tests that type at it
// slowly. It then shows what was stored and ends with status 3 when the input was
// lost, 0 otherwise.
#include <signal.h>
#include <sys/time.h>

#include "dialog/dialog.h"

namespace {

void on_alarm(int) {}

}  // namespace

int main() {
  struct sigaction action {};
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGALRM, &action, nullptr);
  const itimerval every_10_ms{{0, 10000}, {0, 10000}};
  setitimer(ITIMER_REAL, &every_10_ms, nullptr);

  double depth = 0;
  dialog::vin("Depth", &depth, "lf", 2.5, "in");
  dialog::vpr("depth", &depth, "lf\n");
  return dialog::vin_reply() == dialog::kReplyInputLost ? 3 : 0;
}
