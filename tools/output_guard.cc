// The output guard of the quorix program's commands: identity checks of
// every file before anything is written, temporary files beside the final
// names, renamed over them when complete.
#include "tools/output_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/exit_status.h"

namespace quorix::tools {
namespace {

// The guards alive in the process, so that an exit() in the middle of a
// command (a stop in the library, a failed write) removes their temporaries.
std::set<output_guard*>& live_guards() {
  static std::set<output_guard*> guards;
  return guards;
}

void discard_live_guards() {
  for (output_guard* g : live_guards()) g->discard();
}

// The directory part and the last component of a path ("." for none).
void split(const std::string& path, std::string& directory, std::string& name) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
  } else {
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// The file a chain of links at `path` ends in (the path itself when it is no
// link); a dangling link gives the name it points to, which will be created.
std::string link_target(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) return current;
    target[length] = 0;
    std::string next(target, static_cast<size_t>(length));
    if (next.empty()) return current;
    if (next[0] != '/') {
      std::string directory, name;
      split(current, directory, name);
      next = directory + "/" + next;
    }
    current = next;
  }
  return current;
}

std::string quoted_reason(int error) { return std::strerror(error); }

// Temporary files are named ".NAME.part-PID-XXXXXX" beside NAME.  Another
// live process's temporary means another run is writing NAME now: its
// process id, or 0 when there is none.  Those of processes that are gone
// (killed runs) are removed.
pid_t other_writer(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  const std::string prefix = "." + name + ".part-";
  pid_t writer = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name(entry->d_name);
    if (!entry_name.starts_with(prefix)) continue;
    const std::string rest(entry_name.substr(prefix.size()));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != '-' || pid <= 0) continue;
    if (pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
      writer = static_cast<pid_t>(pid);
    else
      ::unlink((directory + "/" + std::string(entry_name)).c_str());
  }
  ::closedir(dir);
  return writer;
}

}  // namespace

file_place place_of(const std::string& path) {
  file_place p;
  struct stat status;
  if (!path.empty() && ::stat(path.c_str(), &status) == 0) {
    p.exists = true;
    p.directory = S_ISDIR(status.st_mode);
    p.regular = S_ISREG(status.st_mode);
    p.device = status.st_dev;
    p.inode = status.st_ino;
    return p;
  }
  // Not there (yet): its directory and its name in it.
  std::string directory, name;
  split(link_target(path), directory, name);
  if (::stat(directory.c_str(), &status) == 0) {
    p.device = status.st_dev;
    p.inode = status.st_ino;
  }
  p.name = name;
  return p;
}

bool same_place(const file_place& a, const file_place& b) {
  if (a.exists != b.exists) return false;
  if (a.device == 0 && a.inode == 0) return false;
  return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

bool same_file(const std::string& a, const std::string& b) {
  return same_place(place_of(a), place_of(b));
}

output_guard::~output_guard() {
  discard();
  for (file& out : outputs_)
    if (out.held >= 0) ::close(out.held);
  live_guards().erase(this);
}

void output_guard::discard_all_at_exit() {
  static bool registered = false;
  if (!registered) std::atexit(discard_live_guards);
  registered = true;
}

void output_guard::input(std::string what, std::string path) {
  inputs_.push_back({"", std::move(what), std::move(path), "", "", false, false, false, -1});
}

size_t output_guard::output(std::string option, std::string what, std::string path) {
  outputs_.push_back({std::move(option), std::move(what), std::move(path), "", "", false, false,
                      false, -1});
  return outputs_.size() - 1;
}

std::string output_guard::check() {
  live_guards().insert(this);
  discard_all_at_exit();
  status_ = file_error;
  // Standard output and error count as outputs when they are files.
  struct named_stream {
    int descriptor;
    const char* what;
  };
  const named_stream streams[] = {{STDOUT_FILENO, "standard output"},
                                  {STDERR_FILENO, "standard error"}};
  for (size_t i = 0; i < outputs_.size(); ++i) {
    file& out = outputs_[i];
    const file_place here = place_of(out.path);
    if (here.directory) return "cannot write " + out.what + " " + out.path + ": " + quoted_reason(EISDIR);
    for (const file& in : inputs_)
      if (same_place(here, place_of(in.path))) return out.what + " " + out.path + " is " + in.what;
    for (size_t j = 0; j < i; ++j)
      if (same_place(here, place_of(outputs_[j].path))) {
        status_ = usage_error;
        return outputs_[j].option + " and " + out.option + " name the same file";
      }
    for (const named_stream& s : streams) {
      struct stat stream_status;
      if (here.exists && here.regular && ::fstat(s.descriptor, &stream_status) == 0 &&
          S_ISREG(stream_status.st_mode) && stream_status.st_dev == here.device &&
          stream_status.st_ino == here.inode)
        return out.what + " " + out.path + " is the program's " + s.what;
    }
  }
  // Each output can be written: a device or FIFO is written in place, a
  // regular file gets its temporary beside the file it names.
  for (file& out : outputs_) {
    const file_place here = place_of(out.path);
    if (here.exists && !here.regular) {
      if (!devices_allowed_)
        return out.what + " " + out.path +
               " is not a regular file (a device or FIFO): give --allow-devices to write to it";
      out.direct = true;
      out.target = out.temporary = out.path;
      // A FIFO nobody reads would block the run at its first write.  The
      // write end opened to find out stays open until the guard goes:
      // closing it now would end the reader's input before the run writes.
      const int fd = ::open(out.path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0 && errno == ENXIO) return out.what + " " + out.path + " is a FIFO without a reader";
      if (fd < 0) return "cannot write " + out.what + " " + out.path + ": " + quoted_reason(errno);
      out.held = fd;
      continue;
    }
    out.target = link_target(out.path);
    std::string directory, name;
    split(out.target, directory, name);
    if (const pid_t writer = other_writer(directory, name); writer != 0)
      return "another run (process " + std::to_string(writer) + ") is writing " + out.what + " " + out.path +
             " now: give this run other output names";
    std::string pattern = directory + "/." + name + ".part-" + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return "cannot write " + out.what + " " + out.path + ": " + quoted_reason(errno);
    // The final file gets the permissions a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    out.temporary = pattern;
    out.created = true;
  }
  status_ = 0;
  return "";
}

bool output_guard::commit(size_t i, std::string& why) {
  file& out = outputs_[i];
  if (out.direct || out.committed) {
    out.committed = true;
    return true;
  }
  if (::rename(out.temporary.c_str(), out.target.c_str()) != 0) {
    why = quoted_reason(errno);
    return false;
  }
  out.created = false;
  out.committed = true;
  return true;
}

void output_guard::discard() {
  for (file& out : outputs_)
    if (out.created && !out.committed) {
      ::unlink(out.temporary.c_str());
      out.created = false;
    }
}

}  // namespace quorix::tools
