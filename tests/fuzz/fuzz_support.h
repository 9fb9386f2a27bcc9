// What the seeded fuzz drivers share: the committed corpus, the failure
// report of an input (its bytes in hex, so that it can be replayed), and the
// driver's arguments CORPUS_DIR [--seconds S] [--inputs N] [--seed K].
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::fuzzing {

// The regular files of the corpus folder (subfolders belong to other drivers).
inline std::vector<std::string> read_corpus(const std::filesystem::path& dir) {
  std::vector<std::string> corpus;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    corpus.push_back(text.str());
  }
  return corpus;
}

// Counts a failed invariant and shows the input that broke it.
class failure_log {
 public:
  explicit failure_log(const char* driver) : driver_(driver) {}
  void check(bool ok, const char* what, const std::string& input) {
    if (ok) return;
    ++failures_;
    std::fprintf(stderr, "%s: %s for input of %zu bytes:", driver_, what, input.size());
    for (unsigned char c : input) std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
  }
  int failures() const { return failures_; }

 private:
  const char* driver_;
  int failures_ = 0;
};

struct fuzz_arguments {
  std::vector<std::string> corpus;
  double seconds = 10;
  long long most_inputs = -1;  // -1: as many as the seconds allow
  unsigned long long seed = 1;
};

// The arguments, or false (after a usage line) when there is no corpus.
inline bool parse_fuzz_arguments(int argc, char** argv, const char* driver, fuzz_arguments& a) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [--seconds S] [--inputs N] [--seed K]\n", driver);
    return false;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--seconds") a.seconds = std::atof(argv[i + 1]);
    if (flag == "--inputs") a.most_inputs = std::atoll(argv[i + 1]);
    if (flag == "--seed") a.seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  a.corpus = read_corpus(argv[1]);
  if (a.corpus.empty()) {
    std::fprintf(stderr, "%s: empty corpus %s\n", driver, argv[1]);
    return false;
  }
  return true;
}

}  // namespace quorix::fuzzing
