// Test entry: every test program works in a fresh temporary directory, so
// that files such as fort.16 written by one test never meet another's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  char templ[] = "/tmp/quorix-test-XXXXXX";
  const char* dir = ::mkdtemp(templ);
  if (dir == nullptr || ::chdir(dir) != 0) {
    std::perror("quorix tests: temporary directory");
    return 1;
  }
  return RUN_ALL_TESTS();
}
