// quorix compare's children: the program once per generator, all at the same
// time, in a private directory that holds their summaries, reports and
// output; a signal that reaches compare while they run is passed on to them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

bool run_generators(const std::string& program, const std::vector<std::string>& generators,
                    const std::vector<std::string>& run_args, const std::string& directory,
                    std::vector<generator_run>& runs, std::vector<child_failure>& failures,
                    std::string& error_output) {
  runs.clear();
  failures.clear();
  error_output.clear();
  std::vector<pid_t> pids(generators.size(), -1);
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (base + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (base + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      failures.push_back({name, "cannot start " + program + ": " + std::strerror(error)});
      continue;
    }
    pids[g] = pid;
    if (g < static_cast<size_t>(most_children)) running[g] = pid;
  }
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
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorix-compare-XXXXXX";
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
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &pass_on, nullptr);

  run_generators(program, generators, run_args, temporary_directory, runs, failures, error_output);
  // The summaries are read: the children's files go, and a signal from
  // now on ends compare as it would any program.
  remove_temporary_directory();
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
  signal_caught = caught_signal;
  return true;
}

}  // namespace quorix::tools
