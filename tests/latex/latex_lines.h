// Test support for the LaTeX writer: the document on unit 16 read back as
// lines, and small searches over them.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace quorix::testing {

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> document_lines(const char* file = "fort.16") {
  return split_lines(read_file(file));
}

// The lines from the first one equal to first up to and including the first
// later one equal to last (empty when either is missing).
inline std::vector<std::string> lines_between(const std::vector<std::string>& lines,
                                              const std::string& first, const std::string& last) {
  auto from = std::find(lines.begin(), lines.end(), first);
  if (from == lines.end()) return {};
  auto to = std::find(from, lines.end(), last);
  if (to == lines.end()) return {};
  return std::vector<std::string>(from, to + 1);
}

inline std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                               const std::string& head) {
  std::vector<std::string> found;
  for (const auto& line : lines)
    if (line.rfind(head, 0) == 0) found.push_back(line);
  return found;
}

inline long count_of(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

}  // namespace quorix::testing
