// SPDX-License-Identifier: MIT
// The replies offered again at a terminal, and the file that keeps them across runs.
#include "terminal/reply_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace terminal::detail {
namespace {

// A question longer than this is not written to the file (the run still recalls it),
// which bounds the file: far above any prompt a program asks.
constexpr std::size_t kLongestQuestion = 1024;
// Each byte escaped at most as four, a tab and a line end.
constexpr std::size_t kLongestFile =
    kHistoryEntries * (4 * (kLongestQuestion + kLongestRecalled) + 2);

constexpr char kHex[] = "0123456789abcdef";

void append_escaped(std::string& line, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c == '\n') {
      line += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
    } else {
      line += c;
    }
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text of an escaped field; false for an escape the writer never makes.
bool unescape(std::string_view field, std::string& text) {
  text.clear();
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '\\') {
      text += field[at];
      continue;
    }
    if (++at == field.size()) return false;
    switch (field[at]) {
      case '\\':
        text += '\\';
        break;
      case 't':
        text += '\t';
        break;
      case 'n':
        text += '\n';
        break;
      case 'x': {
        if (at + 2 >= field.size()) return false;
        const int high = hex_digit(field[at + 1]);
        const int low = hex_digit(field[at + 2]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
        at += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Makes every directory of `path` up to its last '/', for the user alone where it
// makes one; one that is there already stays as it is.
bool make_directories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    struct stat status {};
    if (::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

bool history_file_wanted() noexcept {
  const char* wanted = std::getenv("COLLET_HISTORY");
  return wanted != nullptr && *wanted != '\0' && std::string_view(wanted) != "0";
}

std::string history_file_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/collet/history";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/collet/history";
  return {};
}

void remember(std::vector<RecalledReply>& replies, std::string_view question,
              std::string_view reply) {
  if (reply.empty() || reply.size() > kLongestRecalled) return;
  RecalledReply entry{std::string(question), std::string(reply)};
  std::erase(replies, entry);
  replies.push_back(std::move(entry));
  if (replies.size() > kHistoryEntries) {
    replies.erase(replies.begin(), replies.end() - static_cast<std::ptrdiff_t>(kHistoryEntries));
  }
}

std::string history_line(const RecalledReply& entry) {
  std::string line;
  append_escaped(line, entry.question);
  line += '\t';
  append_escaped(line, entry.reply);
  line += '\n';
  return line;
}

bool typeable_reply(std::string_view reply) noexcept {
  for (std::size_t at = 0; at < reply.size(); ++at) {
    const auto byte = static_cast<unsigned char>(reply[at]);
    if (byte < 0x20 || byte == 0x7f) return false;
    // U+0080 to U+009F are 0xc2 0x80 to 0xc2 0x9f.
    if (byte == 0xc2 && at + 1 < reply.size()) {
      const auto next = static_cast<unsigned char>(reply[at + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
  }
  return true;
}

bool read_history_line(std::string_view line, RecalledReply& entry) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  return unescape(line.substr(0, tab), entry.question) &&
         unescape(line.substr(tab + 1), entry.reply) && !entry.reply.empty() &&
         entry.reply.size() <= kLongestRecalled && entry.question.size() <= kLongestQuestion &&
         typeable_reply(entry.reply);
}

std::vector<RecalledReply> read_history_file(const std::string& path) {
  std::vector<RecalledReply> replies;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return replies;
  struct stat status {};
  std::string text;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
      static_cast<std::size_t>(status.st_size) <= kLongestFile) {
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t read = ::read(fd, text.data() + got, text.size() - got);
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) break;
      got += static_cast<std::size_t>(read);
    }
    text.resize(got);
  }
  ::close(fd);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    RecalledReply entry;
    if (read_history_line(rest.substr(0, end), entry)) {
      remember(replies, entry.question, entry.reply);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return replies;
}

bool write_history_file(const std::string& path, const std::vector<RecalledReply>& replies) {
  if (path.empty() || !make_directories(path)) return false;
  std::string text;
  for (const RecalledReply& entry : replies) {
    if (entry.question.size() <= kLongestQuestion && typeable_reply(entry.reply)) {
      text += history_line(entry);
    }
  }
  // Beside the file, by a name of this process's own, made afresh: whatever stands
  // there (left by an ended run of the same number, or planted) is taken away first.
  const std::string written = path + "." + std::to_string(::getpid()) + ".new";
  constexpr int kMadeAfresh = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(written.c_str(), kMadeAfresh, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(written.c_str()) == 0) {
    fd = ::open(written.c_str(), kMadeAfresh, 0600);
  }
  if (fd < 0) return false;
  const bool whole = write_whole(fd, text) && ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 || !whole || ::rename(written.c_str(), path.c_str()) != 0) {
    const int failure = whole ? errno : error;
    ::unlink(written.c_str());
    errno = failure;
    return false;
  }
  return true;
}

}  // namespace terminal::detail
