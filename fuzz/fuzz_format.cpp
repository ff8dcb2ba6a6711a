// SPDX-License-Identifier: MIT
// The formatter on arbitrary format bytes with arbitrary arguments of every kind,
// into buffers of every size. Besides the sanitizers' checks it holds the formatter
// to its contract: the text is terminated inside the buffer, a refusal leaves the
// empty text, the integer digits it reports are digits of the text, and a text that
// fits is refused in a buffer one byte too short and comes out the same in a larger one.
//
// Input: buffer size (2 bytes), argument count (1 byte), per argument a kind byte and
// its value (a text: a length byte and its bytes), then the format.
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "numtext/format.h"

namespace {

using fuzz::require;

constexpr std::size_t kMaxArgs = 8;
constexpr std::size_t kMaxBuffer = 5000;  // above the widest field the formatter serves

numtext::FormatResult format_into(std::size_t size, std::string_view fmt,
                                  std::span<const numtext::Arg> args,
                                  std::unique_ptr<char[]>& storage) {
  // A heap block of exactly the buffer's size: a write one past it is reported.
  storage.reset(new char[size]);
  return numtext::format_to({storage.get(), size}, fmt, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::size_t buffer_size = 1 + in.take<std::uint16_t>() % kMaxBuffer;
  const std::size_t arg_count = in.byte() % (kMaxArgs + 1);

  std::vector<fuzz::OwnedText> texts;
  texts.reserve(kMaxArgs);
  std::vector<numtext::Arg> args;
  for (std::size_t i = 0; i < arg_count; ++i) {
    switch (in.byte() % 7) {
      case 0:
        args.push_back(numtext::make_arg(in.take<std::int16_t>()));
        break;
      case 1:
        args.push_back(numtext::make_arg(in.take<std::uint16_t>()));
        break;
      case 2:
        args.push_back(numtext::make_arg(in.take<std::int32_t>()));
        break;
      case 3:
        args.push_back(numtext::make_arg(in.take<std::uint32_t>()));
        break;
      case 4:
        args.push_back(numtext::make_arg(in.take<char>()));
        break;
      case 5:
        args.push_back(numtext::make_arg(in.take<double>()));
        break;
      default:
        texts.emplace_back(in.bytes(in.byte()), false);
        args.push_back(numtext::make_arg(texts.back().view()));
        break;
    }
  }
  const fuzz::OwnedText fmt(in.rest(), false);

  std::unique_ptr<char[]> out;
  const numtext::FormatResult r = format_into(buffer_size, fmt.view(), args, out);
  require(r.size < buffer_size);
  require(out[r.size] == '\0');
  if (!r) {
    require(r.size == 0);
    return 0;
  }
  require(r.int_digits_begin <= r.int_digits_end && r.int_digits_end <= r.size);
  for (std::size_t i = r.int_digits_begin; i < r.int_digits_end; ++i) {
    require(out[i] >= '0' && out[i] <= '9');
  }

  // The same text in a larger buffer; refused as too long in one byte too short.
  const std::string_view text(out.get(), r.size);
  std::unique_ptr<char[]> longer;
  const numtext::FormatResult again = format_into(r.size + 2, fmt.view(), args, longer);
  require(again && std::string_view(longer.get(), again.size) == text);
  if (r.size > 0) {
    std::unique_ptr<char[]> shorter;
    const numtext::FormatResult refused = format_into(r.size, fmt.view(), args, shorter);
    require(refused.error == numtext::FormatError::too_long && shorter[0] == '\0');
  }
  return 0;
}
