// SPDX-License-Identifier: MIT
// The consumer's program: the dialog of its shared shop library.
void ask_stock();

int main() {
  ask_stock();
  return 0;
}
