// Counts the heap allocations of a benchmark program: every one of them,
// operator new included, passes through malloc, which is replaced here and
// handed on to the C library's.  Include it in the program's one source file.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

inline std::atomic<long> heap_allocations{0};

extern "C" void* malloc(std::size_t size) {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
