// SPDX-License-Identifier: MIT
// The shapes of a number in a reply: digit groups, a decimal comma, a point, an
// exponent compact or spaced, before the number is read as one.
#include "numtext/scan_parts.h"

namespace numtext::scanning {

namespace {

// The commas after the integer digits, at the front of `text`, which holds a
// comma and then a digit or a second comma right after them. A grouping is a first
// group of 1 to 3 digits that does not start with 0 and then groups of exactly three
// digits, each after one comma, with no comma after the last; a decimal comma is one
// comma that does not make a grouping, with no point after its digits. Any other
// run of commas is no value.
void read_commas(std::string_view text, NumberShape& shape) {
  std::size_t at = shape.integer_digits.size();
  std::size_t groups = 0;
  bool groups_of_three = true;
  std::string_view last_group;
  while (at < text.size() && text[at] == ',') {
    last_group = leading_digits(text.substr(at + 1));
    groups_of_three = groups_of_three && last_group.size() == 3;
    ++groups;
    at += 1 + last_group.size();
  }
  const bool grouping =
      shape.integer_digits.size() <= 3 && shape.integer_digits.front() != '0' && groups_of_three;
  if (grouping) {
    shape.grouped = true;
    shape.groups = groups;
    shape.integer_digits = text.substr(0, at);
  } else if (groups == 1 && (at == text.size() || text[at] != '.')) {
    shape.decimal_comma = true;
    shape.decimals = last_group;
  } else {
    shape.no_value = true;
  }
  shape.size = at;
}

// The length of "e", an optional sign and at least one digit at the front of `text`;
// 0 when it does not start so.
std::size_t exponent_size(std::string_view text) {
  if (text.empty() || (text.front() != 'e' && text.front() != 'E')) return 0;
  std::string_view rest = text.substr(1);
  take_sign(rest);
  const std::size_t digits = leading_digits(rest).size();
  if (digits == 0) return 0;
  return text.size() - rest.size() + digits;
}

}  // namespace

NumberShape number_shape(std::string_view text) {
  NumberShape shape;
  shape.digits.gathered = true;
  shape.integer_digits = gathered_digits(text, shape.digits);
  shape.size = shape.integer_digits.size();
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

  const char after_comma = at(shape.size + 1);
  if (!shape.integer_digits.empty() && at(shape.size) == ',' &&
      (is_digit(after_comma) || after_comma == ',')) {
    read_commas(text, shape);
    shape.digits.gathered = false;
    if (shape.no_value) return shape;
  }
  if (!shape.decimal_comma && at(shape.size) == '.') {
    shape.point = true;
    shape.decimals = gathered_digits(text.substr(shape.size + 1), shape.digits);
    if (shape.integer_digits.empty() && shape.decimals.empty()) return shape;  // "." alone
    shape.size += 1 + shape.decimals.size();
  }
  if (shape.integer_digits.empty() && shape.decimals.empty()) return shape;
  shape.found = true;

  if (const std::size_t compact = exponent_size(text.substr(shape.size))) {
    shape.exponent = text.substr(shape.size + 1, compact - 1);
    shape.size += compact;
  }
  const std::string_view after = text.substr(shape.size);
  const std::string_view blanked = skip_blanks(after);
  const std::size_t blanks = after.size() - blanked.size();
  if (const std::size_t spaced = blanks > 0 ? exponent_size(blanked) : 0) {
    if (!shape.exponent.empty()) {
      shape.two_exponents = true;
      return shape;
    }
    shape.engineering = true;
    shape.exponent = blanked.substr(1, spaced - 1);
    shape.size += blanks + spaced;
  }
  // "1.234,5": a point used to group, or a second decimal sign?
  if (at(shape.size) == ',' && is_digit(at(shape.size + 1))) shape.no_value = true;
  return shape;
}

NumberStart number_start(std::string_view reply) {
  NumberStart start;
  start.text = skip_space(reply);
  start.sign_at = reply.size() - start.text.size();
  start.negative = take_sign(start.text);
  return start;
}

// Where a number in one of the kit's shapes ends, and whether it is a single group.
void note_shape(const NumberShape& shape, std::size_t text_at, Scanned& scanned) {
  scanned.end = text_at + shape.size;
  scanned.one_group = shape.grouped && shape.groups == 1 && !shape.point;
}

}  // namespace numtext::scanning
