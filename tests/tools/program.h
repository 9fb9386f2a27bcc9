// The quorix program run by the tests as a child process (QUORIX_PROGRAM is
// the built program's path), with its exit status and output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace quorix::testing {

struct program_result {
  int status = -1;  // exit status, -1 when ended by a signal
  std::string out, err;
};

// Starts the program with args in the working directory; its standard
// output and error go to files, so stderr is not a terminal.  `prepare` runs
// in the child just before the program replaces it (limits, signals).
inline pid_t start_program(const std::vector<std::string>& args, const std::string& out = "program.out",
                           const std::string& err = "program.err",
                           const std::function<void()>& prepare = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    if (prepare) prepare();
    std::vector<char*> argv{const_cast<char*>(QUORIX_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUORIX_PROGRAM, argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for a started program and reads what it wrote.
inline program_result wait_program(pid_t pid, const std::string& out = "program.out",
                                   const std::string& err = "program.err") {
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  program_result r;
  r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

inline program_result run_program(const std::vector<std::string>& args) {
  return wait_program(start_program(args));
}

// The program sent `signal` once it is generating (its settings are printed
// and a moment has passed), its output in i.out and i.err.
inline program_result interrupt_program(const std::vector<std::string>& args, int signal) {
  const pid_t pid = start_program(args, "i.out", "i.err");
  for (int wait = 0; wait < 400 && read_file("i.out").find("QUORX4") == std::string::npos; ++wait)
    usleep(10000);
  usleep(300000);
  ::kill(pid, signal);
  return wait_program(pid, "i.out", "i.err");
}

}  // namespace quorix::testing
