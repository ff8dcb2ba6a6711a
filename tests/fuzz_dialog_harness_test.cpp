// SPDX-License-Identifier: MIT
// The dialog fuzz target's own harness, run as the fuzzer runs it: one process, one
// input after another. Each input must reach the dialog from its first byte, so that
// what the fuzzer reports about an input is what that input does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/console_capture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string dialog_output(std::string_view input) {
  return test_support::capture_stdout([input] {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  });
}

TEST(FuzzDialogHarness, EachInputGivesItsOwnOutput) {
  // The harness sends standard output to /dev/null; the test's own report goes back
  // where it went.
  const int report = dup(STDOUT_FILENO);
  ASSERT_EQ(LLVMFuzzerInitialize(nullptr, nullptr), 0);
  std::fflush(stdout);
  dup2(report, STDOUT_FILENO);
  close(report);
  // More lines than the dialog asks for, so that the first input is not read to its end
  // and the stream still holds the rest of it when the next input comes.
  const std::string octagon = "8\n1\n0.1\n" + std::string(40, '\n');
  const std::string square = "4\n1\n0\n";
  constexpr std::string_view kOctagonResult = "Required collet bore diameter = 1.0458 in";
  constexpr std::string_view kSquareResult = "Required collet bore diameter = 1.4142 in";

  const std::string first = dialog_output(octagon);
  EXPECT_NE(first.find(kOctagonResult), std::string::npos) << first;
  const std::string second = dialog_output(square);
  EXPECT_NE(second.find(kSquareResult), std::string::npos) << second;
  EXPECT_EQ(second.find(kOctagonResult), std::string::npos) << second;
  EXPECT_EQ(dialog_output(octagon), first);  // and the same input again gives the same
}

}  // namespace
