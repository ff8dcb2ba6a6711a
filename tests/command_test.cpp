// SPDX-License-Identifier: MIT
// The command line read in the program's own process, as a caller that runs the
// command more than once does.
#include "calc/command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/console_capture.h"

namespace {

using test_support::capture_stdout;

// Runs the command on copies of `args` that are freed when it returns, as the
// arguments of a caller's earlier run are.
int run(const std::vector<std::string>& args, std::string& written) {
  std::vector<std::unique_ptr<char[]>> copies;
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    copies.push_back(std::make_unique<char[]>(arg.size() + 1));
    arg.copy(copies.back().get(), arg.size());
    copies.back()[arg.size()] = '\0';
    argv.push_back(copies.back().get());
  }
  argv.push_back(nullptr);
  int status = -1;
  written = capture_stdout(
      [&] { status = calc::run_command(static_cast<int>(args.size()), argv.data()); });
  return status;
}

// -V answers before getopt has read the m of its cluster: the next run must not go
// on inside the first one's arguments.
TEST(RunCommand, StartsAfreshAfterARunThatStoppedInsideAnOptionCluster) {
  std::string written;
  EXPECT_EQ(run({"collet", "-Vm"}, written), 0);
  EXPECT_EQ(written, "collet " COLLET_VERSION "\n");
  EXPECT_EQ(run({"collet", "6", "3/16", "0.045"}, written), 0);
  EXPECT_EQ(written, "Required collet bore diameter = 0.1958 in\n");
  EXPECT_EQ(run({"collet", "-6", "3/16", "0.045"}, written), 0);  // a negative first value
  EXPECT_EQ(written, "Required collet bore diameter = 0.2466 in\n");
}

}  // namespace
