// SPDX-License-Identifier: MIT
// Waiting on a descriptor that is not ready, for the console's reads and writes.
#include "terminal/descriptor.h"

#include <poll.h>

#include <cerrno>

namespace terminal::detail {

bool wait_until_ready(int fd, short events) noexcept {
  pollfd waiting{.fd = fd, .events = events, .revents = 0};
  for (;;) {
    const int ready = ::poll(&waiting, 1, -1);
    if (ready > 0) return (waiting.revents & POLLNVAL) == 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

Failure failure_of(int error) noexcept {
  if (error == EINTR) return Failure::interrupted;
  if (error == EAGAIN || error == EWOULDBLOCK) return Failure::not_ready;
  return Failure::final;
}

bool retry_after(int error, int fd, short events) noexcept {
  switch (failure_of(error)) {
    case Failure::interrupted:
      return true;
    case Failure::not_ready:
      return wait_until_ready(fd, events);
    case Failure::final:
      break;
  }
  return false;
}

}  // namespace terminal::detail
