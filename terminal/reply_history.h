// SPDX-License-Identifier: MIT
// The replies a terminal's line editor offers again: per question, for the run, and
// across runs in a file when the user asks for that. Private to the line editor,
// which is the only part of the console layer that allocates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal::detail {

// Replies kept for recall, over all questions together, the oldest dropped first. The
// editor keeps no reply longer than its question takes (see edit_line); past
// kLongestRecalled characters, far above that, no reply is kept or read from the file
// whatever the question, which bounds the file.
inline constexpr std::size_t kHistoryEntries = 100;
inline constexpr std::size_t kLongestRecalled = 1024;
static_assert(kHistoryEntries == 100, "the history dialog.h and the README state");

struct RecalledReply {
  std::string question;  // the whole prompt it answered
  std::string reply;
  bool operator==(const RecalledReply&) const = default;
};

// Whether replies are kept across runs: COLLET_HISTORY is set to anything but "" or
// "0". Then they are kept in history_file_path(): "$XDG_STATE_HOME/collet/history"
// (an absolute XDG_STATE_HOME; else "$HOME/.local/state/collet/history"), empty when
// neither is set.
bool history_file_wanted() noexcept;
std::string history_file_path();

// Adds `reply` to `replies` as the latest for `question`: an equal earlier reply to
// the same question moves up, and past kHistoryEntries the oldest goes.
void remember(std::vector<RecalledReply>& replies, std::string_view question,
              std::string_view reply);

// The replies in the history file, oldest first: none when there is no file, or it is
// no plain file of the user's own (a symbolic link is never followed), or it is
// larger than any history the editor writes. A line that is no entry is skipped.
std::vector<RecalledReply> read_history_file(const std::string& path);

// Writes `replies` as the whole history file, creating its directories (for the user
// alone) as needed: written beside it and renamed over it, so that the file is
// either the old one or the new one whole, and a symbolic link planted where it
// stands is replaced, never followed. False, with errno, when it could not be.
bool write_history_file(const std::string& path, const std::vector<RecalledReply>& replies);

// One entry as a line of the file, and back: the question, a tab and the reply, with
// backslashes, tabs, line ends and other control characters escaped. A reply holds no
// control character (below U+0020, DEL, or U+0080 to U+009F as UTF-8): no key types
// one, and a recalled reply is drawn and typed again as it stands. A line whose reply
// holds one is no entry, and the file is written without such an entry; a question
// keeps its own, such as the line end of a prompt over two lines.
bool typeable_reply(std::string_view reply) noexcept;
std::string history_line(const RecalledReply& entry);
bool read_history_line(std::string_view line, RecalledReply& entry);

}  // namespace terminal::detail
