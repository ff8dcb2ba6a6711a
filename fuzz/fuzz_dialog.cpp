// SPDX-License-Identifier: MIT
// The calculator's whole session, then a question of every type code, on arbitrary
// standard-input bytes: NUL bytes, overlong lines, CR, no final newline, the end of
// the input in the middle of a line. Each input is written to a memory file and
// standard input is opened afresh on it, so the dialog reads every input from its
// first byte and nothing of the one before. What the dialog writes goes to /dev/null.
// Each variable of the type-code questions sits in a heap block of exactly its width,
// and the session's own are objects of their own, which the address sanitizer fences
// too: a store past any is reported.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "calc/session.h"
#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "fuzz/fuzz_input.h"
#include "numtext/scan.h"
#include "terminal/line_input.h"

namespace {

using fuzz::require;

// The memory file that holds the current input.
int input_fd = -1;

// Standard input becomes a new stream reading `size` bytes of `data` from their start.
// Rewinding the old stream is not enough: when the start of the file is still in its
// buffer, the C library serves the old bytes from there.
void feed_stdin(const std::uint8_t* data, std::size_t size) {
  require(ftruncate(input_fd, 0) == 0);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(input_fd, data + done, size - done, static_cast<off_t>(done));
    require(n > 0);
    done += static_cast<std::size_t>(n);
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", input_fd);
  require(std::freopen(path, "r", stdin) != nullptr);
  terminal::restart_input();
}

template <class T>
std::unique_ptr<T> variable() {
  return std::make_unique<T>();
}

// The lines of an input as the line reader gives them: each without its "\n" or
// "\r\n", the last one also without; none past a line longer than the reader takes.
std::vector<std::string_view> lines_of(std::string_view input, bool& lost) {
  std::vector<std::string_view> lines;
  lost = false;
  while (!input.empty()) {
    const std::size_t newline = input.find('\n');
    const bool ended = newline != std::string_view::npos;
    std::string_view line = input.substr(0, newline);
    input.remove_prefix(ended ? newline + 1 : input.size());
    if (ended && line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > terminal::kLongestLine) {
      lost = true;
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Whether a reply is used as it stands at the calculator's questions: blank, a name
// of a number of sides (the first question only), or read whole, in no more
// characters than a reply holds.
bool answers(std::string_view line, std::size_t question) {
  if (line.size() > dialog::detail::kLongestReply) return false;
  if (question == 0) {
    for (const dialog::vin_name& name : calc::kSidesNames) {
      if (numtext::is_name(line, name.name)) return true;
    }
    std::int16_t sides;
    const numtext::Reading reading =
        numtext::read_reply(line, numtext::scan_target(&sides), {"", "6"});
    return reading.whole() || reading.result == numtext::kScanEndOfText;
  }
  double length;
  const numtext::Reading reading = numtext::read_reply(line, numtext::scan_target(&length),
                                                       {"in", question == 1 ? "0.1875" : "0.045"});
  return reading.whole() || reading.result == numtext::kScanEndOfText;
}

// The calculator's own session, from its heading to its exit status. Its output
// goes to /dev/null, which never fails, and a memory file never fails a read, so the
// job is in doubt (status 3) exactly when a line past the line bound loses the input
// or one of the three replies is not used as it stands.
void collet_session(std::string_view input) {
  const int status = calc::run_session();
  bool lost = false;
  const std::vector<std::string_view> lines = lines_of(input, lost);
  bool in_doubt = lost && lines.size() < 3;
  for (std::size_t q = 0; q < 3 && q < lines.size(); ++q) {
    if (!answers(lines[q], q)) in_doubt = true;
  }
  if (in_doubt) {
    require(status == calc::kExitInputLost);
  } else {
    require(status == calc::kExitResult || status == calc::kExitNoDiameter);
  }
}

// Asked as at a terminal, a question stores its default or the value of a reply read
// whole, and nothing else: some line of the input reads whole as what it stored.
void at_a_terminal(const std::uint8_t* data, std::size_t size) {
  terminal::take_input_as_terminal(true);
  feed_stdin(data, size);
  const std::unique_ptr<double> length = variable<double>();
  dialog::vin("Length", length.get(), "lf", 0.1875, "in");
  terminal::take_input_as_terminal(false);
  if (dialog::vin_reply() != dialog::kReplyReadWhole) {
    require(*length == 0.1875);
    return;
  }
  bool lost = false;
  bool denoted = false;
  for (const std::string_view line : lines_of({reinterpret_cast<const char*>(data), size}, lost)) {
    double value;
    if (line.size() <= dialog::detail::kLongestReply &&
        numtext::read_reply(line, numtext::scan_target(&value), {"in", "0.1875"}).whole() &&
        std::memcmp(&value, length.get(), sizeof value) == 0) {
      denoted = true;
    }
  }
  require(denoted);
}

// One question of every type code, with defaults that need the conversion rules:
// fractions truncated, negatives for unsigned codes, values beyond a float.
void every_type_code() {
  dialog::vin("Letter", variable<char>().get(), "c", 65.0, "");
  const std::unique_ptr<char[]> text(new char[40]{'a', 'b', 'c'});
  dialog::vin("Name", text.get(), "s", 0.0, "mm");
  require(std::memchr(text.get(), '\0', 40) != nullptr);
  dialog::vin("Short", variable<std::int16_t>().get(), "hd", -2.9, "");
  dialog::vin("Unsigned short", variable<std::uint16_t>().get(), "hu", -1.0, "");
  dialog::vin("Sides", variable<std::int16_t>().get(), "%5d", 2.9, "");
  dialog::vin("Count", variable<std::uint16_t>().get(), "u", 40000.0, "pieces");
  dialog::vin("Long", variable<std::int32_t>().get(), "ld", -2147483648.0, "");
  dialog::vin("Unsigned long", variable<std::uint32_t>().get(), "lu", 3e9, "");
  dialog::vin("Float", variable<float>().get(), "%.3e", 1e-40, "in");
  dialog::vin("Double", variable<double>().get(), "%8.2lE\n", 1e300,
              "a unit of thirty-four characters..");
  dialog::vin("No type", variable<double>().get(), "x", 0.0, "");
  // Literal words that name another type than the conversion: refused, nothing read.
  dialog::vin("Sides", variable<std::int16_t>().get(), "%d sides", 6.0, "");
  dialog::vin("Angle", variable<std::uint16_t>().get(), "%u deg", 90.0, "");
  dialog::vin("Length", variable<double>().get(), "%lf cm", 2.5, "");
  dialog::vin("Sides", variable<std::int16_t>().get(), "d sides", 6.0, "");
  dialog::vin("Angle", variable<std::int16_t>().get(), "d deg", 90.0, "");
  dialog::vin("Weight", variable<double>().get(), "lf lbs", 2.5, "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  input_fd = memfd_create("fuzz-stdin", 0);
  require(input_fd >= 0);
  require(std::freopen("/dev/null", "w", stdout) != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  feed_stdin(data, size);
  collet_session({reinterpret_cast<const char*>(data), size});
  every_type_code();
  at_a_terminal(data, size);
  return 0;
}
