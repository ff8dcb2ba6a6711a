// SPDX-License-Identifier: MIT
// Checks of the rules a routine states for its callers and for its own arithmetic
// (a non-empty buffer, the range of an exponent or a digit count). They are active
// in the sanitizer and fuzzing builds, and in any build without NDEBUG, where a
// broken rule stops the program at once with the rule's text; the optimised
// program carries none of them.
#pragma once

#if defined(COLLET_CHECK_RULES) || !defined(NDEBUG)
#include <cstdio>
#include <cstdlib>

namespace numtext::detail {
[[noreturn]] inline void rule_broken(const char* rule, const char* file, int line) noexcept {
  std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
  std::abort();
}
}  // namespace numtext::detail

#define COLLET_RULE(condition)        \
  ((condition) ? static_cast<void>(0) \
               : ::numtext::detail::rule_broken(#condition, __FILE__, __LINE__))
#else
// Unevaluated, but the names in it still count as used.
#define COLLET_RULE(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
