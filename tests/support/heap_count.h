// Counts the heap allocations of a test program while `counting_allocations`
// is set: every one of them, operator new included, passes through malloc,
// which is replaced here and handed on to the C library's.  Under
// AddressSanitizer, which owns malloc, its allocation hook does the counting
// (start_counting_allocations installs it).  Include it in one source file
// of a test program only.
#pragma once

#include <atomic>
#include <cstddef>

namespace quorix::testing {
inline std::atomic<bool> counting_allocations{false};
inline std::atomic<long> allocations{0};
inline void count_allocation() {
  if (counting_allocations.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace quorix::testing

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocation)(const volatile void*,
                                                                            size_t),
                                                         void (*release)(const volatile void*));
namespace quorix::testing {
inline void start_counting_allocations() {
  __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, size_t) { count_allocation(); }, [](const volatile void*) {});
}
}  // namespace quorix::testing
#else
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  quorix::testing::count_allocation();
  return __libc_malloc(size);
}
namespace quorix::testing {
inline void start_counting_allocations() {}
}  // namespace quorix::testing
#endif
