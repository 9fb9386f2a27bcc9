// quorix compare's children: the program once per generator, all at the same
// time, in a private directory that holds their summaries, reports and
// output; a signal that reaches compare while they run is passed on to them,
// and the kernel kills them when compare dies without passing one on.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/compare.h"
#include "tools/summary.h"

extern char** environ;

namespace quorix::tools {
namespace {

// The private directory while it exists, removed at exit at the latest.
std::string temporary_directory;

// Children still running, for a signal to be passed on to them.
constexpr int most_children = 8;
volatile pid_t running[most_children] = {};
volatile std::sig_atomic_t caught_signal = 0;

constexpr int passed_signals[] = {SIGINT, SIGTERM, SIGHUP};

void pass_signal_on(int signal_number) {
  caught_signal = signal_number;
  for (int k = 0; k < most_children; ++k)
    if (running[k] > 0) ::kill(running[k], signal_number);
}

void remove_temporary_directory() {
  if (temporary_directory.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(temporary_directory, ignored);
  temporary_directory.clear();
}

std::string read_text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each line of text headed by "[NAME] ".
std::string headed_lines(const std::string& name, const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out += "[" + name + "] " + line + "\n";
  return out;
}

std::string ending_of(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  return "ended with wait status " + std::to_string(wait_status);
}

// fd opened on path, in a child between fork and exec.
bool open_as(int fd, const char* path, int flags) {
  const int opened = ::open(path, flags, 0644);
  if (opened < 0) return false;
  if (opened == fd) return true;
  const bool moved = ::dup2(opened, fd) == fd;
  ::close(opened);
  return moved;
}

// Starts program with argv, its standard input from /dev/null, its output
// and error into base.out and base.err; 0 with the child's pid, or the errno
// of what failed (sent back on a pipe that exec closes).  The child is sent
// SIGKILL by the kernel when compare dies (PR_SET_PDEATHSIG), so that a
// compare killed by SIGKILL leaves no generator running.  The caller blocks
// the passed signals; the child gets child_mask and their default actions
// back just before exec.
int start_child(const std::string& program, const std::vector<char*>& argv, const std::string& base,
                const sigset_t& child_mask, pid_t& pid) {
  const std::string out = base + ".out", err = base + ".err";
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  // Above the standard descriptors, which the child replaces.
  for (int& end : report) {
    if (end > STDERR_FILENO) continue;
    const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(end);
    end = moved;
  }
  if (report[0] < 0 || report[1] < 0) {
    const int error = errno;
    for (const int end : report)
      if (end >= 0) ::close(end);
    return error;
  }
  const pid_t parent = ::getpid();
  pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    for (const int s : passed_signals) ::signal(s, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &child_mask, nullptr);
    if (open_as(STDIN_FILENO, "/dev/null", O_RDONLY) &&
        open_as(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC) &&
        open_as(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC))
      ::execve(program.c_str(), argv.data(), environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t sent = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  const int fork_error = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return fork_error;
  }
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof error)) return 0;
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
  return error;
}

constexpr std::string_view directory_prefix = "quorix-compare-";

// The process that made a directory named quorix-compare-PID-XXXXXX, 0 for
// any other name.
pid_t owner_of(const std::string& name) {
  if (!name.starts_with(directory_prefix)) return 0;
  const char* const first = name.data() + directory_prefix.size();
  const char* const last = name.data() + name.size();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || pid <= 0 || last - end != 7 || *end != '-') return 0;
  const auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return std::all_of(end + 1, last, alphanumeric) ? pid : 0;
}

}  // namespace

void remove_stale_directories(const std::string& parent) {
  namespace fs = std::filesystem;
  std::vector<fs::path> stale;
  std::error_code failure;
  for (fs::directory_iterator entry(parent, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    const pid_t owner = owner_of(entry->path().filename().string());
    struct stat status;
    // A link or a file of that name, or a directory of someone else's, stays.
    if (owner == 0 || ::lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid())
      continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH) stale.push_back(entry->path());
  }
  for (const fs::path& directory : stale) fs::remove_all(directory, failure);
}

bool run_generators(const std::string& program, const std::vector<std::string>& generators,
                    const std::vector<std::string>& run_args, const std::string& directory,
                    std::vector<generator_run>& runs, std::vector<child_failure>& failures,
                    std::string& error_output) {
  runs.clear();
  failures.clear();
  error_output.clear();
  std::vector<pid_t> pids(generators.size(), -1);
  // The passed signals wait until every child started is in running.
  sigset_t passed, before;
  sigemptyset(&passed);
  for (const int s : passed_signals) sigaddset(&passed, s);
  ::sigprocmask(SIG_BLOCK, &passed, &before);
  for (size_t g = 0; g < generators.size(); ++g) {
    const std::string& name = generators[g];
    const std::string base = directory + "/" + name;
    ::unlink((base + ".json").c_str());  // only this child's summary counts
    std::vector<std::string> words = {program};
    words.insert(words.end(), run_args.begin(), run_args.end());
    for (const std::string& word :
         {std::string("--generator"), name, std::string("--weighted"), std::string("--summary"),
          base + ".json", std::string("--report"), base + ".report"})
      words.push_back(word);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (const int error = start_child(program, argv, base, before, pid); error != 0) {
      failures.push_back({name, "cannot start " + program + ": " + std::strerror(error)});
      continue;
    }
    pids[g] = pid;
    if (g < static_cast<size_t>(most_children)) running[g] = pid;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  std::vector<int> statuses(generators.size(), 0);
  for (size_t g = 0; g < generators.size(); ++g) {
    if (pids[g] < 0) continue;
    while (::waitpid(pids[g], &statuses[g], 0) < 0 && errno == EINTR) {
    }
    if (g < static_cast<size_t>(most_children)) running[g] = 0;
  }
  for (size_t g = 0; g < generators.size(); ++g) {
    const std::string& name = generators[g];
    const std::string base = directory + "/" + name;
    error_output += headed_lines(name, read_text(base + ".err"));
    if (pids[g] < 0) continue;
    if (!WIFEXITED(statuses[g]) || WEXITSTATUS(statuses[g]) != 0) {
      failures.push_back({name, ending_of(statuses[g])});
      continue;
    }
    generator_run run;
    run.generator = name;
    std::string why;
    if (!read_summary(base + ".json", run.summary, why)) {
      failures.push_back({name, "its summary cannot be used: " + why});
      continue;
    }
    runs.push_back(std::move(run));
  }
  if (!failures.empty()) runs.clear();
  return failures.empty();
}

bool run_generators_privately(const std::string& program,
                              const std::vector<std::string>& generators,
                              const std::vector<std::string>& run_args,
                              std::vector<generator_run>& runs,
                              std::vector<child_failure>& failures, std::string& error_output,
                              int& signal_caught, std::string& why) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string parent = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  remove_stale_directories(parent);
  std::string pattern =
      parent + "/" + std::string(directory_prefix) + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a temporary directory " + pattern + ": " + std::strerror(errno);
    return false;
  }
  temporary_directory = pattern;
  std::atexit(remove_temporary_directory);

  // A signal while the children run reaches them too; compare then cleans
  // up and ends by the same signal.
  struct sigaction pass_on = {};
  pass_on.sa_handler = pass_signal_on;
  sigemptyset(&pass_on.sa_mask);
  for (const int s : passed_signals) ::sigaction(s, &pass_on, nullptr);

  run_generators(program, generators, run_args, temporary_directory, runs, failures, error_output);
  // The summaries are read: the children's files go, and a signal from
  // now on ends compare as it would any program.
  remove_temporary_directory();
  for (const int s : passed_signals) std::signal(s, SIG_DFL);
  signal_caught = caught_signal;
  return true;
}

}  // namespace quorix::tools
