#pragma once
// Asks for the first cache lines of an object ahead of its use. Walks that
// follow a tree or a list rather than memory order hide most of each wait
// this way. The address is computed as an integer: the lines may lie past
// the object's end, and a prefetch never faults. Inlined by force: GCC
// counts a prefetch as no effect and may drop a call made only of them.
#include <cstddef>
#include <cstdint>

inline __attribute__((always_inline)) void prefetchLines(const void *object, size_t lines) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(object);
  for (size_t line = 0; line < lines; ++line)
    __builtin_prefetch(reinterpret_cast<const void *>(at + 64 * line));
}
