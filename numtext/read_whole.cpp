// SPDX-License-Identifier: MIT
// Whether a reply is read whole, and why not: the judgement of what follows its
// number, and the scanner's entry that reads a reply and judges it.
#include "numtext/scan_parts.h"

namespace numtext::scanning {

namespace {

// Whether `text` starts a number: a digit, after a sign or a point or both, or a
// vulgar fraction.
bool starts_a_number(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (starts_with_vulgar_fraction(text)) return true;
  if (text.starts_with('.')) text.remove_prefix(1);
  return !text.empty() && is_digit(text.front());
}

// A fault of a reply, and the piece of the reply it is in.
struct Fault {
  Unread unread = Unread::none;
  std::string_view part;  // for none, the unit after the number, if any
};

// What may follow a unit: white space only.
Fault after_unit(std::string_view after) {
  const std::string_view rest = skip_blanks(after);
  if (skip_space(rest).empty()) return {};
  if (starts_a_number(rest)) return {Unread::second_number, rest};
  if (word_size(rest) > 0) return {Unread::word, rest};
  return {Unread::left_over, rest};
}

// A tail that is a unit and nothing else names that unit.
Fault with_unit(Fault after, std::string_view unit) {
  if (after.unread == Unread::none) after.part = unit;
  return after;
}

// What follows the number of a reply, `tail`: nothing but white space, or one unit
// of the question's kind and then white space, for the reply to be read whole.
// `found` is the unit after the number's blanks when the reading looked for it.
Fault judge_tail(std::string_view tail, const ClassifiedUnit& question, bool integer,
                 const UnitLookup& found) {
  const std::string_view rest = skip_blanks(tail);
  if (skip_space(rest).empty()) return {};
  if (const std::optional<UnitAt> unit = found.done ? found.unit() : unit_at(rest)) {
    const std::string_view name = rest.substr(0, unit->size);
    if (question.measure == 0) return {Unread::word, name};
    if (integer && unit->measure != question.measure) return {Unread::other_unit, name};
    return with_unit(after_unit(rest.substr(unit->size)), name);
  }
  const std::string_view own = question.text;
  if (question.measure == 0 && !own.empty() && rest.size() >= own.size() &&
      same_letters(rest.substr(0, own.size()), own) &&
      (rest.size() == own.size() || !is_letter(rest[own.size()]))) {
    std::string_view after = rest.substr(own.size());
    if (own.size() > 1 && after.starts_with('.')) after.remove_prefix(1);
    return with_unit(after_unit(after), rest.substr(0, own.size()));
  }
  if (starts_a_number(rest)) {
    return {rest.size() < tail.size() ? Unread::second_number : Unread::left_over, rest};
  }
  if (const std::size_t word = word_size(rest)) {
    const bool unit_expected = question.measure != 0 && !integer;
    return {unit_expected ? Unread::unknown_unit : Unread::word, rest.substr(0, word)};
  }
  return {Unread::left_over, rest};
}

// Whether `reply` is three numbers or more with blanks between them, and nothing
// else: several answers given on one line ("8 3/16 0.045"), which no one number of
// it stands for.
bool several_answers(std::string_view reply) {
  std::size_t numbers = 0;
  for (std::string_view rest = trimmed(reply); !rest.empty(); rest = skip_space(rest)) {
    if (!starts_a_number(rest)) return false;
    ++numbers;
    while (!rest.empty() && !is_space(rest.front()))
      rest.remove_prefix(1);
  }
  return numbers >= 3;
}

}  // namespace

}  // namespace numtext::scanning

namespace numtext {

namespace {

Reading judged_reply(std::string_view reply, ScanTarget target,
                     const ClassifiedContext& context) noexcept {
  using namespace scanning;
  Reading reading;
  if (target.address == nullptr) return reading;
  if (target.kind == Kind::character) {
    reading.unread = Unread::none;
    if (reply.empty()) {
      reading.result = kScanEndOfText;
      return reading;
    }
    *static_cast<char*>(target.address) = reply.front();
    reading.result = kScanStored;
    return reading;
  }
  const ClassifiedUnit& unit = context.asked;
  const std::optional<UnitMeasure> measure =
      unit.measure != 0 ? std::optional(unit.measure) : std::nullopt;
  Scanned scanned;
  switch (target.kind) {
    case Kind::real32:
      scanned = scan_real<float>(reply, target.address, measure);
      break;
    case Kind::real64:
      scanned = scan_real<double>(reply, target.address, measure);
      break;
    default:
      scanned = scan_integer(reply, target);
      break;
  }
  reading.result = scanned.result;
  reading.unread = scanned.unread;
  reading.as_fraction = scanned.as_fraction;
  if (scanned.result == kScanEndOfText) return reading;
  const std::string_view number = reply.substr(scanned.begin, scanned.end - scanned.begin);
  if (reading.unread != Unread::none) {
    reading.part = reply.substr(scanned.begin);
    return reading;
  }
  const bool integer = target.kind != Kind::real32 && target.kind != Kind::real64;
  const Fault tail = judge_tail(reply.substr(scanned.end), unit, integer, scanned.unit);
  reading.unread = tail.unread;
  reading.part = tail.part;
  if (tail.unread != Unread::none) return reading;
  reading.unit = tail.part;
  reading.part = {};
  if (scanned.as_fraction && reading.unit.empty() && unit.metric) {
    reading.unread = Unread::inch_fraction;
    reading.part = number;
  } else if (scanned.one_group && trimmed(reply) != trimmed(context.shown)) {
    reading.unread = Unread::ambiguous_comma;
    reading.part = number;
    reading.comma = number.find(',');
  } else if (reading.result != kScanStored) {
    reading.unread = Unread::out_of_range;
    reading.part = number;
  }
  return reading;
}

}  // namespace

// Out of line, so that the direct way's frame saves none of the registers it needs.
[[gnu::noinline]] Reading scanning::read_reply_fully(std::string_view reply, ScanTarget target,
                                                     const ClassifiedContext& context) noexcept {
  Reading reading = judged_reply(reply, target, context);
  // A reply that is not read whole may be several answers, whatever its first reads as.
  if (reading.unread != Unread::none && scanning::several_answers(reply)) {
    reading.unread = Unread::several_answers;
    reading.part = scanning::trimmed(reply);
  }
  return reading;
}

[[gnu::noinline]] Reading scanning::read_reply_fully(std::string_view reply, ScanTarget target,
                                                     ReplyContext context) noexcept {
  return read_reply_fully(reply, target, classified_context(context));
}

[[gnu::flatten]] Reading read_reply(std::string_view reply, ScanTarget target,
                                    ReplyContext context) noexcept {
  using namespace scanning;
  Reading reading;                           // the caller's: each way fills it in place
  std::optional<ClassifiedUnit> classified;  // the unit, if the direct way needed it
  const bool direct =
      target.address != nullptr &&
      ((target.kind == Kind::real64 &&
        read_common_reply<double>(reply, target.address, context.unit, reading, classified)) ||
       (target.kind == Kind::real32 &&
        read_common_reply<float>(reply, target.address, context.unit, reading, classified)));
  if (direct) return reading;
  return read_reply_fully(
      reply, target,
      classified ? ClassifiedContext{*classified, context.shown} : classified_context(context));
}

[[gnu::flatten]] Reading read_reply(std::string_view reply, ScanTarget target,
                                    const ClassifiedContext& context) noexcept {
  using namespace scanning;
  Reading reading;
  const bool direct = target.address != nullptr &&
                      ((target.kind == Kind::real64 &&
                        read_common_reply<double>(reply, target.address, context.asked, reading)) ||
                       (target.kind == Kind::real32 &&
                        read_common_reply<float>(reply, target.address, context.asked, reading)));
  if (!direct) reading = read_reply_fully(reply, target, context);
  return reading;
}

bool is_name(std::string_view reply, std::string_view name) noexcept {
  return !name.empty() && scanning::same_letters(scanning::trimmed(reply), name);
}

std::string_view unread_phrase(Unread unread) noexcept {
  switch (unread) {
    case Unread::none:
      return "is read whole";
    case Unread::not_a_number:
      return "is not a number";
    case Unread::left_over:
      return "has more after its number";
    case Unread::second_number:
      return "holds more than one number";
    case Unread::word:
      return "has a word after its number";
    case Unread::unknown_unit:
      return "has a word after its number that is no unit of length";
    case Unread::other_unit:
      return "is in another unit";
    case Unread::out_of_range:
      return "is out of range";
    case Unread::zero_divisor:
      return "divides by zero";
    case Unread::not_an_integer:
      return "is not a whole number";
    case Unread::ambiguous_comma:
      return "could be a thousands group or a decimal comma";
    case Unread::too_long:
      return "is too long";
    case Unread::inch_fraction:
      return "is a fraction with no unit";
    case Unread::improper_fraction:
      return "is a mixed number whose fraction is 1 or more";
    case Unread::signed_fraction:
      return "is a mixed number whose fraction has a sign of its own";
    case Unread::several_answers:
      return "holds several answers";
  }
  return "is not read";
}

UnreadReason unread_reason(const Reading& reading) noexcept {
  if (reading.unread == Unread::ambiguous_comma) {
    // The number without the comma, and with a point for it.
    const std::string_view before = reading.part.substr(0, reading.comma);
    const std::string_view after = reading.part.substr(reading.comma + 1);
    return {.pieces = {" could be ", before, after, " or ", before, ".", after}, .count = 7};
  }
  return {.pieces = {" ", unread_phrase(reading.unread)}, .count = 2};
}

[[gnu::flatten]] int read_value(std::string_view reply, ScanTarget target,
                                std::string_view unit) noexcept {
  return read_reply(reply, target, {.unit = unit, .shown = {}}).result;
}

}  // namespace numtext
