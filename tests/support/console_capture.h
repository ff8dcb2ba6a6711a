// SPDX-License-Identifier: MIT
// Test support: runs kit routines against the real standard streams, with standard
// output captured into a string and standard input fed from a given text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace test_support {

// Runs `action` with standard output (file descriptor 1) sent to a temporary file,
// and returns everything written to it.
std::string capture_stdout(const std::function<void()>& action);

// The same for standard error (file descriptor 2).
std::string capture_stderr(const std::function<void()>& action);

// Makes `input` the whole of standard input, read from its start; an empty text is
// an input that is at its end at once.
void feed_stdin(std::string_view input);

}  // namespace test_support
