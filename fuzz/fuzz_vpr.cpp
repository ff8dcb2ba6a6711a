// SPDX-License-Identifier: MIT
// The value display on arbitrary format bytes and value bits, for every type code
// the format may name. The value sits in a heap block of exactly the width of the
// type the format names, so a display that reads more of it than that is reported.
// `cf` and `ndp` are held to their ranges on the way. What `vpr` writes goes to
// /dev/null.
//
// Input: name length (1 byte) and name, 8 value bytes, a text length (2 bytes) for
// a text variable, then the format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dialog/dialog.h"
#include "fuzz/fuzz_input.h"

namespace {

using fuzz::require;

// Bytes a variable of the type code occupies; a text's are its own.
std::size_t width_of(std::int8_t code) {
  switch (code) {
    case dialog::kCharacter:
      return 1;
    case dialog::kShort:
    case dialog::kUnsignedShort:
    case dialog::kInt:
    case dialog::kUnsigned:
      return 2;
    case dialog::kLong:
    case dialog::kUnsignedLong:
    case dialog::kFloat:
      return 4;
    default:
      return 8;  // a double, and a code that names no type
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const fuzz::OwnedText name(in.bytes(in.byte() % 32), true);
  const auto bits = in.bytes(8);
  const std::size_t text_length = in.take<std::uint16_t>() % 1024;
  const fuzz::OwnedText fmt(in.rest(), true);

  const std::int8_t code = dialog::cf(fmt.c_str());
  require((code >= 0 && code <= 9) || code == -1 || code == -3);

  std::size_t width = width_of(code);
  if (code == dialog::kText) width = text_length + 1;
  const std::unique_ptr<std::uint8_t[]> value(new std::uint8_t[width]());
  if (code == dialog::kText) {
    // A text of the asked length, its bytes the value bits over and over.
    for (std::size_t i = 0; i < text_length; ++i) {
      const std::uint8_t b = bits.empty() ? 'x' : bits[i % bits.size()];
      value[i] = b == 0 ? '0' : b;
    }
    value[text_length] = '\0';
  } else {
    std::memcpy(value.get(), bits.data(), std::min(width, bits.size()));
  }

  if (code == dialog::kFloat || code == dialog::kDouble) {
    const std::int16_t places = dialog::ndp(value.get(), fmt.c_str());
    require(places >= 0 && places <= 10);
  }
  dialog::vpr(name.c_str(), value.get(), fmt.c_str());
  return 0;
}
