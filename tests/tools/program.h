// The quorix program run by the tests as a child process (QUORIX_PROGRAM is
// the built program's path), with its exit status and output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child.h"

namespace quorix::testing {

struct program_result {
  int status = -1;  // exit status, -1 when ended by a signal
  std::string out, err;
};

// Runs the program with args in the working directory; its standard output
// and error go to files, so stderr is not a terminal.
inline program_result run_program(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("program.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(QUORIX_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUORIX_PROGRAM, argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  program_result r;
  r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  r.out = read_file("program.out");
  r.err = read_file("program.err");
  return r;
}

}  // namespace quorix::testing
