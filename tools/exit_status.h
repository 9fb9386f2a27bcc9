// Exit statuses of the quorix program, the same for every command.
#pragma once

#include <string>

namespace quorix::tools {

constexpr int file_error = 1;     // a file that cannot be read or written, unusable settings
constexpr int usage_error = 2;    // a wrong option, run card key or value
constexpr int stopped_status = 3; // the library stopped the generator
constexpr int interrupted_status = 4;  // a signal ended the run early; its outputs hold what was done

// One refusal: the exit status and the one-line message (status 0: none).
struct refusal {
  int status = 0;
  std::string message;
  explicit operator bool() const { return status != 0; }
};

}  // namespace quorix::tools
