/*
 * Runs a test body with standard output redirected and returns the text that arrived there,
 * through a pipe from a forked child or a temporary file in the same process. Both ways flush
 * before redirecting and again after the body, so that buffered text lands on the side it belongs
 * to. One reader then collects the bytes up to end of file.
 */
#include "tests/support/child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "io/io.h"

namespace quorix::testing {
namespace {

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

child_result run_in_child(const std::function<void()>& body) {
  std::fflush(nullptr);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[1]);
    body();
    io::flush();
    std::fflush(nullptr);
    // _Exit skips the exit handlers and static destructors inherited from the parent.
    std::_Exit(77);
  }
  ::close(pipe_fds[1]);
  child_result result;
  // Reading to end of file comes before waitpid: a child that fills the pipe would block while the
  // parent waited for it.
  result.output = read_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exited = WIFEXITED(status);
  result.exit_status = result.exited ? WEXITSTATUS(status) : -1;
  result.returned = result.exited && result.exit_status == 77;
  return result;
}

std::string capture_stdout(const std::function<void()>& body) {
  std::fflush(stdout);
  char path[] = "/tmp/quorix-stdout-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) std::abort();
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  body();
  io::flush();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::lseek(fd, 0, SEEK_SET);
  std::string text = read_all(fd);
  ::close(fd);
  ::unlink(path);
  return text;
}

std::string read_file(const std::string& path) {
  io::flush();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quorix::testing
