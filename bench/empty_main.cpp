// SPDX-License-Identifier: MIT
// Does nothing but refer to the C++ runtime, so that the runtime is loaded: what a
// C++ program costs before and after main, with the runtime linked dynamically or
// statically.
#include <exception>

int main() {
  void (*volatile keep_runtime)() = &std::terminate;
  static_cast<void>(keep_runtime);
  return 0;
}
