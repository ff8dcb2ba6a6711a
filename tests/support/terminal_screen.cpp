// SPDX-License-Identifier: MIT
// Test support: the screen a terminal shows of a program's bytes (see the header).
#include "support/terminal_screen.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace test_support {
namespace {

// A row of the screen: one cell a column, each holding the bytes of one character
// (a UTF-8 character takes one column, as every character the tests type does).
using Row = std::vector<std::string>;

// The cursor is row_ and column_, both counted from 0. column_ may equal columns_ just after the
// last column is filled, so code that indexes a row must clamp it or wrap first. Each stored row
// keeps exactly columns_ cells, which the edits restore by resizing.
class Terminal {
 public:
  explicit Terminal(int columns) : columns_(static_cast<std::size_t>(columns)) {}

  void put(std::string_view character) {
    // The wrap waits for the next character, so a line of exactly 80 characters on 80 columns
    // stays on one row, and a CR after it returns to the start of that same row.
    if (column_ >= columns_) {  // the character after the last column wraps
      ++row_;
      column_ = 0;
    }
    Row& line = current_row();
    if (insert_) {
      // Opens a blank cell at the cursor for the character to fill; the resize then drops the cell
      // pushed past the right edge.
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(column_), " ");
      line.resize(columns_);
    }
    line[column_++] = character;
  }

  void control(char c, Screen& screen) {
    switch (c) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        // LF keeps the column, and the new row is not stored until something calls current_row.
        ++row_;
        break;
      case '\b':
        if (column_ > 0) --column_;
        break;
      case '\t':
        // Stops are every 8 columns: from column 10, (10 / 8 + 1) * 8 = 16. Near the right edge
        // the cursor stays on the last column.
        column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
        break;
      case '\a':
        break;
      default:
        screen.unknown.push_back(std::string(1, c));
    }
  }

  // ESC [ `params` `final`; false when the sequence is not one the model knows.
  bool sequence(std::string_view params, char final) {
    if (final == 'h' || final == 'l') {
      if (params != "4") return false;
      insert_ = final == 'h';
      return true;
    }
    if (params.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t n = params.empty() ? 0 : std::stoul(std::string(params));
    // A missing or zero count means 1 for moves, inserts and deletes, while the erases K and J
    // read n itself, where 0 is a mode of its own.
    const std::size_t count = std::max<std::size_t>(n, 1);
    Row& line = current_row();
    const auto at = [&line](std::size_t column) {
      return line.begin() + static_cast<std::ptrdiff_t>(column);
    };
    const auto blank = [&](std::size_t from, std::size_t to) {
      std::fill(at(from), at(to), std::string(" "));
    };
    switch (final) {
      case 'A':
        row_ -= std::min(row_, count);
        break;
      case 'B':
        row_ += count;
        break;
      case 'C':
        column_ = std::min(columns_ - 1, column_ + count);
        break;
      case 'D':
        column_ -= std::min(column_, count);
        break;
      case 'G':
        // The parameter counts columns from 1, so ESC [ 1 G gives column_ 0.
        column_ = std::min(columns_, count) - 1;
        break;
      case 'K':
        if (n == 0) blank(std::min(column_, columns_), columns_);
        if (n == 1) blank(0, std::min(column_ + 1, columns_));
        if (n == 2) blank(0, columns_);
        if (n > 2) return false;
        break;
      case 'J':
        if (n != 0) return false;
        blank(std::min(column_, columns_), columns_);
        // Rows below the cursor are removed rather than blanked, so they no longer appear in the
        // result.
        rows_.resize(std::min(rows_.size(), row_ + 1));
        break;
      case 'P':
        line.erase(at(column_), at(column_ + std::min(count, columns_ - column_)));
        line.resize(columns_, " ");
        break;
      case '@':
        line.insert(at(column_), std::min(count, columns_ - column_), " ");
        line.resize(columns_);
        break;
      default:
        return false;
    }
    return true;
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> texts;
    for (const Row& row : rows_) {
      std::string text;
      for (const std::string& cell : row)
        text += cell;
      // For an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
      // erased.
      text.erase(text.find_last_not_of(' ') + 1);
      texts.push_back(std::move(text));
    }
    return texts;
  }

 private:
  Row& current_row() {
    // Fills any gap left by LF or cursor-down with blank rows, so row_ is a valid index.
    while (rows_.size() <= row_)
      rows_.emplace_back(columns_, " ");
    return rows_[row_];
  }

  std::size_t columns_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool insert_ = false;
  std::vector<Row> rows_;
};

// The bytes of the character that starts at `at`: one, or a UTF-8 lead byte and the
// continuation bytes after it.
std::size_t character_size(std::string_view text, std::size_t at) {
  std::size_t size = 1;
  if (static_cast<unsigned char>(text[at]) >= 0xc0) {
    while (at + size < text.size() && (static_cast<unsigned char>(text[at + size]) & 0xc0) == 0x80)
      ++size;
  }
  return size;
}

}  // namespace

Screen render(std::string_view output, int columns) {
  Screen screen;
  Terminal terminal(columns);
  for (std::size_t at = 0; at < output.size(); ++at) {
    const char c = output[at];
    if (c == '\x1b') {
      // ESC [, parameters, then the final character (from '@' to '~').
      std::size_t end = at + 1;
      if (end < output.size() && output[end] == '[') {
        ++end;
        while (end < output.size() && (output[end] < '@' || output[end] > '~'))
          ++end;
      }
      const std::string_view whole = output.substr(at, end + 1 - at);
      // The size test comes first because a sequence cut off by the end of the output has no final
      // character to read. For ESC [ 4 h, whole has 4 bytes and the parameters are the 4 - 3 = 1
      // byte after the bracket.
      if (end >= output.size() || output[at + 1] != '[' ||
          !terminal.sequence(whole.substr(2, whole.size() - 3), output[end])) {
        screen.unknown.emplace_back(whole);
      }
      at = end;
    } else if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') {
      terminal.control(c, screen);
    } else {
      const std::size_t size = character_size(output, at);
      terminal.put(output.substr(at, size));
      at += size - 1;
    }
  }
  screen.rows = terminal.rows();
  return screen;
}

std::string screen_text(const Screen& screen) {
  // Only empty rows at the end are left out; one between two texts still yields its newline.
  std::size_t used = screen.rows.size();
  while (used > 0 && screen.rows[used - 1].empty())
    --used;
  std::string text;
  for (std::size_t i = 0; i < used; ++i) {
    if (i > 0) text += '\n';
    text += screen.rows[i];
  }
  return text;
}

}  // namespace test_support
