// Test support: run a piece of the package in a forked child process with its
// standard output captured, so that stops (exit status 0) and messages on
// unit 6 can be checked from the parent.
#pragma once

#include <functional>
#include <string>

namespace quorix::testing {

struct child_result {
  bool exited = false;    // ended through exit() rather than a signal
  int exit_status = -1;   // status given to exit()
  bool returned = false;  // the body returned instead of stopping the process
  std::string output;     // everything written on standard output
};

// Runs body in a child; the child's standard output is captured.  If body
// returns, the child flushes the units and exits with status 77 and
// `returned` is set.
child_result run_in_child(const std::function<void()>& body);

// Captures what body writes on standard output (unit 6) in this process.
std::string capture_stdout(const std::function<void()>& body);

// Reads a whole file ("fort.16" and the like) after flushing every unit.
std::string read_file(const std::string& path);

}  // namespace quorix::testing
