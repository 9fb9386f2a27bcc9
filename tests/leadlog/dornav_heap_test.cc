// The leading-log generator allocates nothing per event: after
// initialization, events with and without final-state photons and the final
// modes leave the count of heap allocations unchanged.  Under the
// sanitizers, which own malloc, the count is not taken.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/leadlog/dornav_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORIX_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORIX_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef QUORIX_COUNTS_ALLOCATIONS
#define QUORIX_COUNTS_ALLOCATIONS 1
#include "bench/heap_count.h"
#endif

namespace {

using namespace quorix::testing;

TEST(DornavHeap, NoAllocationAfterInitialization) {
#if QUORIX_COUNTS_ALLOCATIONS
  for (int32_t key_rad : {dornav_key_rad_initial, dornav_key_rad_final}) {
    dornav_inputs in = dornav_host_inputs(dornav_key_opt, key_rad);
    start_dornav(in);
    generate(in, 10);  // the random generator starts and prints here
    std::fflush(stdout);
    const long before = heap_allocations.load();
    generate(in, 20000);
    const long after_events = heap_allocations.load();
    EXPECT_EQ(after_events - before, 0) << "KEYRAD " << key_rad;
  }
#else
  GTEST_SKIP() << "allocations are not counted under the sanitizers";
#endif
}

}  // namespace
