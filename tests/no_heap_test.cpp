// SPDX-License-Identifier: MIT
// The kit and its number texts and terminal I/O allocate no heap memory. This binary replaces every
// allocation function with a counting one that forwards to the C library's own
// allocator, and runs each routine over the cases that work hardest: long texts,
// extreme values, refused formats, overlong and missing replies.
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <fcntl.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "calc/collet.h"
#include "calc/command.h"
#include "calc/session.h"
#include "dialog/dialog.h"
#include "numtext/format.h"
#include "numtext/scan.h"
#include "terminal/line_input.h"

// ---- Counting allocation functions -------------------------------------------

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, size);
  return *out == nullptr ? ENOMEM : 0;
}
void free(void* p) noexcept {
  __libc_free(p);
}
}

namespace {
void* allocate(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* allocate(std::size_t size, std::align_val_t alignment) {
  const auto a = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, a);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& nt) noexcept {
  return operator new(size, a, nt);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

// ---- The tests --------------------------------------------------------------

namespace {

template <class Calls>
std::size_t allocations_during(Calls&& calls) {
  const std::size_t before = allocations.load();
  calls();
  return allocations.load() - before;
}

// Standard output goes to /dev/null while the routines write, so the test log keeps
// only the test's own messages. The C library allocates a stream's buffer on its
// first use, so both streams are used once before anything is counted.
class NoHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fputs("", stdout);
    std::fflush(stdout);
    saved_stdout_ = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(saved_stdout_, 0);
    ASSERT_GE(null_fd, 0);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
  }

  void TearDown() override {
    std::fflush(stdout);
    dup2(saved_stdout_, STDOUT_FILENO);
    close(saved_stdout_);
    if (!stdin_path_.empty()) std::remove(stdin_path_.c_str());
  }

  // Standard input reads `replies` from a file; the first line is read here, so
  // that the stream's buffer exists before counting starts.
  void feed_stdin(const std::string& replies) {
    char path[] = "/tmp/no_heap_stdin_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    stdin_path_ = path;
    const std::string text = "warm-up\n" + replies;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    ASSERT_NE(std::freopen(path, "r", stdin), nullptr);
    std::array<char, 16> line;
    ASSERT_NE(std::fgets(line.data(), line.size(), stdin), nullptr);
  }

 private:
  int saved_stdout_ = -1;
  std::string stdin_path_;
};

// Without this the other tests would pass whether or not the counting functions
// are the ones in use.
TEST_F(NoHeap, CountsMallocAndNew) {
  const std::size_t counted = allocations_during([] {
    void* volatile block = std::malloc(24);
    std::free(block);
    int* volatile single = new int(1);
    delete single;
    char* volatile array = new char[100];
    delete[] array;
    const std::string long_text(100, 'x');
  });
  EXPECT_EQ(counted, 4u);
}

TEST_F(NoHeap, Formatter) {
  std::array<char, 400> out;
  std::array<char, 4> tiny;
  const std::size_t counted = allocations_during([&] {
    numtext::format(out, "%.4f|%.10lf|%e|%E|%g|%G|%F", 0.195767719504519, 0.1, 6.02214076e23,
                    -1.5e-5, 1234.5678, 1e-300, 2.675);
    numtext::format(out, "%.4lf", DBL_MAX);  // all 309 integer digits
    numtext::format(out, "%.20f %.17g %#.0e", DBL_TRUE_MIN, 1.0000152587890625, 0.5);
    numtext::format(out, "%f %e %g", INFINITY, -NAN, -0.0);
    numtext::format(out, "%-6d|%+05u|% ld|%lu|%hd", std::int16_t{-32768}, std::uint16_t{65535},
                    std::int32_t{-2147483647}, std::uint32_t{4294967295u}, std::int16_t{7});
    numtext::format(out, "[%5c] [%-12.3s] %%", 'x', "inches");
    numtext::format(tiny, "%f", 3.14159);  // does not fit
    // Refusals, from run-time texts: as literals these would not compile.
    using numtext::runtime_format;
    numtext::format(out, runtime_format("%n %*d %x"), 1);            // refused
    numtext::format(out, runtime_format("%d"), 1.0);                 // mismatch
    numtext::format(out, runtime_format("%d %d"), std::int16_t{1});  // missing argument
  });
  EXPECT_EQ(counted, 0u);
}

TEST_F(NoHeap, Scanner) {
  char c = 0;
  std::int16_t s = 0;
  std::uint16_t us = 0;
  std::int32_t l = 0;
  std::uint32_t ul = 0;
  float f = 0;
  double d = 0;
  // More digits than any double holds: a parser that copies them out allocates.
  const std::string long_number = "0." + std::string(300, '1') + "e-5";
  const std::string long_length = "0," + std::string(700, '7') + " m";  // converted
  const std::size_t counted = allocations_during([&] {
    numtext::scan(" x", "%c", numtext::scan_target(&c));
    numtext::scan("  -12abc", "%hd", numtext::scan_target(&s));
    numtext::scan("70000", "%d", numtext::scan_target(&s));
    numtext::scan("65535", "%hu", numtext::scan_target(&us));
    numtext::scan("-2147483648", "%ld", numtext::scan_target(&l));
    numtext::scan("4294967296", "%lu", numtext::scan_target(&ul));
    numtext::scan("1e39", "%f", numtext::scan_target(&f));
    numtext::scan("3/16", "%e", numtext::scan_target(&f));
    numtext::scan("-1 1/2", "%lf", numtext::scan_target(&d));
    numtext::scan("1-3/8 in", "%lg", numtext::scan_target(&d));
    numtext::scan(long_number, "%lf", numtext::scan_target(&d));
    numtext::scan("4.9e-324", "%lE", numtext::scan_target(&d));
    numtext::scan("   ", "%lf", numtext::scan_target(&d));
    numtext::scan("abc", "%lf", numtext::scan_target(&d));
    numtext::scan("1", "%x", numtext::scan_target(&d));
    numtext::scan("-2,147,483,648", "%ld", numtext::scan_target(&l));
    numtext::scan("12,345.678", "%lf", numtext::scan_target(&d));
    numtext::scan("0,045", "%f", numtext::scan_target(&f));
    numtext::scan("12.345678 E3", "%lf", numtext::scan_target(&d));
    numtext::scan("4.76 mm", "%lf", numtext::scan_target(&d), "in");
    numtext::scan("3/16\"", "%f", numtext::scan_target(&f), "mm");
    numtext::read_value(long_length, numtext::scan_target(&d), "ft");
  });
  EXPECT_EQ(counted, 0u);
}

TEST_F(NoHeap, LineReader) {
  feed_stdin("6\n" + std::string(5000, 'y') + "\r\n\n" + std::string(3, '\0') + "\nlast");
  std::array<char, 40> line;
  const std::size_t counted = allocations_during([&] {
    while (terminal::read_line(line).got_line) {
    }
  });
  EXPECT_EQ(counted, 0u);
}

TEST_F(NoHeap, DisplayRoutines) {
  const double typical = 0.1875;
  const double third = 1.0 / 3.0;  // no decimal count reads it back: the longest search
  const double big = 1e21;         // 40 characters once grouped
  const double largest = DBL_MAX;
  const double subnormal = DBL_TRUE_MIN;
  const double not_a_number = NAN;
  const float small = 1.2e-5f;
  const std::int16_t sides = -12345;
  const std::uint16_t max16 = 65535;
  const std::int32_t min32 = INT32_MIN;
  const std::uint32_t max32 = UINT32_MAX;
  const char letter = 'x';
  const std::string long_text(600, 't');  // longer than the display takes
  const std::size_t counted = allocations_during([&] {
    for (const char* fmt :
         {"c", "s", "hd", "hu", "d", "u", "ld", "lu", "f", "lf", "%8.3lE in", "x", "h", "%lf cm"}) {
      dialog::cf(fmt);
    }
    dialog::ndp(&typical, "lf");
    dialog::ndp(&third, "lg");
    dialog::ndp(&small, "e");
    dialog::ndp(&not_a_number, "lf");
    dialog::vpr("flats", &typical, "lf in\n");
    dialog::vpr("", &third, "le");
    dialog::vpr("", &big, "lf");
    dialog::vpr("", &largest, "le");
    dialog::vpr("", &largest, "lf");
    dialog::vpr("", &subnormal, "lE");
    dialog::vpr("", &not_a_number, "lf");
    dialog::vpr("", &small, "e");
    dialog::vpr("sides", &sides, "d");
    dialog::vpr("", &max16, "%8u");
    dialog::vpr("", &min32, "ld");
    dialog::vpr("", &max32, "lu");
    dialog::vpr("", &letter, "c");
    dialog::vpr("name", "text", "s");
    dialog::vpr("", long_text.c_str(), "s");
    dialog::vpr("", &typical, "x");      // names no type
    dialog::vpr("", &letter, "%lf cm");  // conversion does not take a character
  });
  EXPECT_EQ(counted, 0u);
}

TEST_F(NoHeap, ValueInput) {
  feed_stdin("y\nstock\n-7\n40000\n 12abc\nabc\n-100000\n3000000000\n3/16\n1 1/2\n" +
             std::string(300, '9') + "\n70000\n");
  char c = 0;
  std::array<char, 40> text = {'o', 'l', 'd'};
  std::int16_t short_value = 0;
  std::uint16_t unsigned_short = 0;
  std::int16_t int_value = 0;
  std::uint16_t unsigned_value = 0;
  std::int32_t long_value = 0;
  std::uint32_t unsigned_long = 0;
  float f = 0;
  double d = 0;
  const std::size_t counted = allocations_during([&] {
    dialog::vin("Letter", &c, "c", 65.0, "");
    dialog::vin("Name", text.data(), "s", 0.0, "mm");
    dialog::vin("Short", &short_value, "hd", -2.9, "");
    dialog::vin("Unsigned short", &unsigned_short, "hu", -1.0, "");
    dialog::vin("Sides", &int_value, "d", 6.0, "");
    dialog::vin("Count", &unsigned_value, "u", 40000.0, "");
    dialog::vin("Long", &long_value, "ld", -1e18, "");
    dialog::vin("Unsigned long", &unsigned_long, "lu", 3e9, "");
    dialog::vin("Float", &f, "%.3e", 1e-40, "in");
    dialog::vin("Flats", &d, "lf", 0.1875, "in");
    dialog::vin("Overlong", &d, "lf", 0.045, "in");
    dialog::vin("Out of range", &int_value, "d", 6.0, "");
    dialog::vin("At the end", &d, "lf", DBL_MAX, "in");  // no line left
    dialog::vin("No type", &d, "x", 0.0, "");
  });
  EXPECT_EQ(counted, 0u);
}

// A terminal the line editor does not drive reads its replies as a pipe does. The
// replies are typed into a pseudo-terminal ahead; the Ctrl-D after them ends the input.
// Two of them are not read whole: each is told and its question asked again.
TEST_F(NoHeap, ValueInputOnADumbTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(setenv("TERM", "dumb", 1), 0);
  const std::string typed = "warm-up\n8.5\n8\no.5\n3/16\n\x04";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_NE(std::freopen(ttyname(slave), "r", stdin), nullptr);
  ASSERT_EQ(dup2(slave, STDOUT_FILENO), STDOUT_FILENO);
  std::array<char, 16> line;
  ASSERT_NE(std::fgets(line.data(), line.size(), stdin), nullptr);  // the stream's buffer

  std::int16_t sides = 0;
  double flats = 0;
  double slot = 0;
  const std::size_t counted = allocations_during([&] {
    dialog::vin("Number of stock polygon sides", &sides, "d", 6.0, "");
    dialog::vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
    dialog::vin("Collet slot width", &slot, "lf", 0.045, "in");
  });
  EXPECT_EQ(counted, 0u);
  EXPECT_EQ(sides, 8);
  EXPECT_EQ(flats, 0.1875);
  EXPECT_EQ(slot, 0.045);
  close(slave);
  close(master);
}

TEST_F(NoHeap, Calculation) {
  const std::size_t counted = allocations_during([] {
    for (const calc::Job& job :
         {calc::Job{6, 0.1875, 0.045}, calc::Job{2, 0.1875, 0.045}, calc::Job{0, 1.0, 0.0},
          calc::Job{-6, 1e200, 1e200}, calc::Job{32767, NAN, INFINITY}}) {
      const calc::BoreResult r = calc::collet_bore(job);
      static_cast<void>(r);
    }
  });
  EXPECT_EQ(counted, 0u);
}

// The program's own run: the questions, the calculation and the result line, for a
// job with a result and ones without (0 sides; slots that leave no jaw, whose message
// names the widest slot that does).
TEST_F(NoHeap, WholeSession) {
  feed_stdin("8\n3/16\n\n0\n\n\n6\n1/16\n\n");
  int with_result = -1;
  int without_result = -1;
  int without_jaw = -1;
  const std::size_t counted = allocations_during([&] {
    with_result = calc::run_session();
    without_result = calc::run_session();
    without_jaw = calc::run_session();
  });
  EXPECT_EQ(counted, 0u);
  EXPECT_EQ(with_result, calc::kExitResult);
  EXPECT_EQ(without_result, calc::kExitNoDiameter);
  EXPECT_EQ(without_jaw, calc::kExitNoDiameter);
}

// The command line: a job given as arguments, and a chart of the most rows, which is
// made a row at a time in one buffer whatever its length.
TEST_F(NoHeap, CommandLine) {
  std::vector<std::vector<std::string>> commands = {
      {"collet", "-6", "1 1/2", "1/32"},
      {"collet", "--chart", "--csv", "--sides", "4,6,8,0,2", "--flats", "1/64:10000/64:1/64",
       "--slot", "1/32"},
      {"collet", "--chart", "--flats", "1e300:1.5e300:1e299"},
      {"collet", "--mm", "6", "8", "1.2"},
      {"collet", "-m", "--chart", "--csv"},
  };
  std::vector<std::vector<char*>> argvs;
  for (std::vector<std::string>& command : commands) {
    std::vector<char*>& argv = argvs.emplace_back();
    for (std::string& arg : command)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
  }
  std::vector<int> statuses;
  statuses.reserve(argvs.size());
  const std::size_t counted = allocations_during([&] {
    for (std::vector<char*>& argv : argvs) {
      statuses.push_back(calc::run_command(static_cast<int>(argv.size()) - 1, argv.data()));
    }
  });
  EXPECT_EQ(counted, 0u);
  EXPECT_EQ(statuses, std::vector<int>(argvs.size(), calc::kExitResult));
}

}  // namespace
