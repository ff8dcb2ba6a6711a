// SPDX-License-Identifier: MIT
// What the console's reads and writes share about a descriptor that is not ready:
// a descriptor some other program left non-blocking (a shell, a pipeline's other
// end) is waited for, as a blocking one would be, rather than taken as failed.
#pragma once

#include <cstdint>

namespace terminal::detail {

// What a failed read or write's errno says of making it again: nothing (a real
// failure), a signal interrupted it (EINTR), or a non-blocking descriptor was not
// ready (EAGAIN, EWOULDBLOCK).
enum class Failure : std::uint8_t { final, interrupted, not_ready };
Failure failure_of(int error) noexcept;

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), through any signal.
// False when it cannot be waited for (a bad descriptor): the caller's read or write
// then fails as it would have.
bool wait_until_ready(int fd, short events) noexcept;

// Whether a failed read or write with this errno is to be made again: a signal
// interrupted it (EINTR), or a non-blocking descriptor was not ready (EAGAIN), after
// which wait_until_ready has waited for it.
bool retry_after(int error, int fd, short events) noexcept;

}  // namespace terminal::detail
