// Test entry: every test program works in a fresh temporary directory, so
// that files such as fort.16 written by one test never meet another's; the
// directory and everything in it is removed when the program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A death test re-runs the program; its directory goes inside the one of the
// program that started it, so that removing the outer one removes both.
constexpr const char* outer_directory_variable = "QUORIX_TEST_DIRECTORY";

std::string directory;
pid_t owner = 0;

// Only the process that made the directory removes it: forked children
// share it with their parent and end before it.
void remove_directory() {
  if (::getpid() != owner || directory.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  const char* outer = std::getenv(outer_directory_variable);
  std::string templ =
      (outer != nullptr && *outer != '\0' ? std::string(outer) : "/tmp") + "/quorix-test-XXXXXX";
  const char* dir = ::mkdtemp(templ.data());
  if (dir == nullptr || ::chdir(dir) != 0) {
    std::perror("quorix tests: temporary directory");
    return 1;
  }
  directory = dir;
  owner = ::getpid();
  if (outer == nullptr) ::setenv(outer_directory_variable, dir, 1);
  std::atexit(remove_directory);
  return RUN_ALL_TESTS();
}
