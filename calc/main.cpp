// The collet calculator: one run of its dialog, whose status is the process's.
#include "calc/session.h"

int main() {
  return calc::run_session();
}
