// A batch system's log: the job's standard output and standard error are two
// separate opens of one file that already holds the job's earlier lines, in
// append mode.  Whatever the host calls and however the process ends, the
// log keeps those lines, the package's own lines and what follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "quorix.h"
#include "tests/support/child.h"

namespace {

const char* const earlier_lines = "job: line one\njob: line two\n";

// Runs body in a child whose stdout and stderr are two opens of log, then
// the child's own line after it (the job script's next command).
int run_logged(const std::string& log, const std::function<void()>& body) {
  std::ofstream(log) << earlier_lines;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_APPEND);
    const int err = ::open(log.c_str(), O_WRONLY | O_APPEND);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    body();
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int after = ::open(log.c_str(), O_WRONLY | O_APPEND);
  const char line[] = "job: after the run\n";
  if (::write(after, line, sizeof line - 1) < 0) return -1;
  ::close(after);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void host_run() {
  std::ofstream("quorix.cmd") << "ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n";
  initialize();
  for (int i = 0; i < 3; ++i) nextevent();
  finalize();
}

TEST(StandardStreams, LogKeepsEarlierLinesThroughExitAndStop) {
  struct ending {
    const char* name;
    std::function<void()> body;
    const char* last_package_line;
  };
  const ending endings[] = {
      {"exit", host_run, " QUORIX FINALIZE\n"},
      // A test switch KeyUpd = 3 stops the first event with its message.
      {"stop",
       [] {
         host_run();
         double xpar[100] = {91.187, 0.5867, 27.94, 0.001};
         int32_t npar[100] = {3001, 1322};
         int mode = -1;
         quorix::quorix(&mode, xpar, npar);
         mode = 0;
         quorix::quorix(&mode, xpar, npar);
       },
       nullptr},
  };
  for (const ending& e : endings) {
    SCOPED_TRACE(e.name);
    const std::string log = std::string("job-") + e.name + ".log";
    EXPECT_EQ(run_logged(log, e.body), 0);
    const std::string text = quorix::testing::read_file(log);
    EXPECT_EQ(text.substr(0, 28), earlier_lines);
    EXPECT_NE(text.find(" Set ENERGY        to   91.1869965\n"), std::string::npos);
    EXPECT_NE(text.find("MARran INITIALIZED:"), std::string::npos) << text;
    if (e.last_package_line != nullptr) {
      EXPECT_NE(text.find(e.last_package_line), std::string::npos);
    }
    EXPECT_EQ(text.substr(text.size() - 19), "job: after the run\n");
  }
}

}  // namespace
