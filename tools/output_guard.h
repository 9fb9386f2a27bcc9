// The files a command of the quorix program reads and writes, guarded in one
// place: every output is checked against every input and every other output
// (by device and inode, through links; standard output and error too when
// they are regular files) before anything is written, each regular output is
// written under a temporary name beside its final one and renamed over it
// only when complete, and a link named as an output is followed, never
// replaced.  A refused or failed command leaves every existing file as it
// was and no file under a final name that is not whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quorix::tools {

// Where a file is: device and inode of the file itself when it exists,
// otherwise of its directory with its name there; links are followed.
struct file_place {
  bool exists = false;      // the file itself is there
  bool directory = false;   // ... and is a directory
  bool regular = true;      // a regular file, or not there yet
  dev_t device = 0;
  ino_t inode = 0;          // the file's, or its directory's when not there
  std::string name;         // the last component, when not there
};
file_place place_of(const std::string& path);
// True when both name one file (or one name in one directory).
bool same_place(const file_place& a, const file_place& b);
bool same_file(const std::string& a, const std::string& b);

class output_guard {
 public:
  output_guard() = default;
  output_guard(const output_guard&) = delete;
  output_guard& operator=(const output_guard&) = delete;
  // Removes the temporary files of outputs that were not committed.
  ~output_guard();

  // Devices and FIFOs named as outputs are written in place when allowed,
  // and refused otherwise (a FIFO without a reader always: it would block).
  void allow_devices(bool allowed) { devices_allowed_ = allowed; }

  // A file the command reads, "the command file", "the job a.json", ...
  void input(std::string what, std::string path);
  // A file the command writes: `option` names it in messages ("--summary"),
  // `what` says what it is ("the summary file").  Returns its index.
  size_t output(std::string option, std::string what, std::string path);

  // Checks every output: not an input, not another output, not a
  // directory, not standard output or error when they are regular files,
  // and creatable: for a regular (or absent) output its temporary file is
  // created now, beside the final name.  Empty when all is well, otherwise
  // the one-line message; status() then tells file (1) or usage (2) error.
  std::string check();
  int status() const { return status_; }

  // The name to write output i under: its temporary file, or the final
  // name itself for a device or FIFO named by the user.
  const std::string& write_name(size_t i) const { return outputs_[i].temporary; }
  const std::string& final_name(size_t i) const { return outputs_[i].path; }
  // Moves output i's complete temporary file to its final name (the
  // target's name when the final name is a link).  False with the reason.
  bool commit(size_t i, std::string& why);
  // Removes every temporary file not committed; safe to call repeatedly.
  void discard();
  // Guards whose temporaries go when the process ends through exit() (a
  // stop in the library, a failed write).
  static void discard_all_at_exit();

 private:
  struct file {
    std::string option, what, path;
    std::string target;     // path, or the file a link at path leads to
    std::string temporary;  // the name written; equals path for devices
    bool direct = false;    // written in place (a device or FIFO)
    bool committed = false;
    bool created = false;   // temporary created and not yet moved or removed
    int held = -1;          // a FIFO's write end, held so that its reader sees no end early
  };
  std::vector<file> inputs_, outputs_;
  int status_ = 0;
  bool devices_allowed_ = false;
};

}  // namespace quorix::tools
