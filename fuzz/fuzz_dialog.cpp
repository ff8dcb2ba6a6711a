// The calculator's whole session, then a question of every type code, on arbitrary
// standard-input bytes: NUL bytes, overlong lines, CR, no final newline, the end of
// the input in the middle of a line. Each input is written to a memory file and
// standard input is opened afresh on it, so the dialog reads every input from its
// first byte and nothing of the one before. What the dialog writes goes to /dev/null.
// Each variable of the type-code questions sits in a heap block of exactly its width,
// and the session's own are globals, which the address sanitizer fences too: a store
// past any is reported.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "calc/session.h"
#include "dialog/dialog.h"
#include "fuzz/fuzz_input.h"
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

// The calculator's own session, from its heading to its exit status. Its output
// goes to /dev/null, which never fails, and a memory file never fails a read, so its
// input is lost only by a line longer than the line reader takes.
void collet_session(std::size_t input_size) {
  const int status = calc::run_session();
  require(status == calc::kExitResult || status == calc::kExitNoDiameter ||
          (status == calc::kExitInputLost && input_size > terminal::kLongestLine));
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
  collet_session(size);
  every_type_code();
  return 0;
}
