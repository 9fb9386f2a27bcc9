// The output guard: outputs checked against inputs, each other and standard
// output by identity (through links), written under temporary names and
// moved over their final names only when committed; links followed and
// kept; devices and FIFOs only when allowed, never a FIFO without a reader;
// another live run's temporary refused, a dead one's removed.
#include "tools/output_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/child.h"
#include "tests/tools/program.h"

namespace {

using quorix::testing::read_file;
using quorix::tools::output_guard;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(OutputGuard, OutputsAreWrittenAsideAndMovedWhenWhole) {
  write_text("old.json", "old\n");
  ::mkdir("target", 0755);
  write_text("target/real.txt", "before\n");
  ::symlink("target/real.txt", "link.txt");
  {
    output_guard g;
    const size_t a = g.output("--summary", "the summary file", "old.json");
    const size_t b = g.output("--report", "the report file", "link.txt");
    ASSERT_EQ(g.check(), "");
    EXPECT_NE(g.write_name(a), "old.json");
    EXPECT_NE(g.write_name(b).find("target/.real.txt.part-"), std::string::npos) << g.write_name(b);
    write_text(g.write_name(a), "new\n");
    write_text(g.write_name(b), "after\n");
    EXPECT_EQ(read_file("old.json"), "old\n");  // nothing final before the commit
    std::string why;
    ASSERT_TRUE(g.commit(a, why)) << why;
    ASSERT_TRUE(g.commit(b, why)) << why;
  }
  EXPECT_EQ(read_file("old.json"), "new\n");
  struct stat s;
  ASSERT_EQ(::lstat("link.txt", &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));  // the link stays, its target is replaced
  EXPECT_EQ(read_file("target/real.txt"), "after\n");
  // Not committed: the temporary goes, the final file stays as it was.
  {
    output_guard g;
    const size_t a = g.output("--summary", "the summary file", "old.json");
    ASSERT_EQ(g.check(), "");
    write_text(g.write_name(a), "half");
  }
  EXPECT_EQ(read_file("old.json"), "new\n");
  EXPECT_EQ(std::system("ls -a | grep -q part-"), 256);  // no temporary left
}

TEST(OutputGuard, CollisionsDevicesAndOtherRunsAreRefused) {
  write_text("in.cmd", "ENERGY=91\n");
  ::symlink("in.cmd", "alias.cmd");
  ::mkfifo("pipe", 0644);
  const struct {
    std::string path;
    bool devices;
    std::string message;
  } cases[] = {
      {"alias.cmd", false, "the report file alias.cmd is the command file"},
      {"./out.txt", false, "--summary and --report name the same file"},
      {"/dev/null", false,
       "the report file /dev/null is not a regular file (a device or FIFO): give --allow-devices to write to it"},
      {"pipe", true, "the report file pipe is a FIFO without a reader"},
      {"pipe", false, "the report file pipe is not a regular file (a device or FIFO): give --allow-devices to write to it"},
      {".", false, "cannot write the report file .: Is a directory"},
      {"nowhere/out.txt", false, "cannot write the report file nowhere/out.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    output_guard g;
    g.allow_devices(c.devices);
    g.input("the command file", "in.cmd");
    g.output("--summary", "the summary file", "out.txt");
    g.output("--report", "the report file", c.path);
    EXPECT_EQ(g.check(), c.message);
  }
  // A FIFO with a reader gets the whole output, and the reader no end of it
  // before the run is done.
  ::mkfifo("read.fifo", 0644);
  const pid_t reader = fork();
  if (reader == 0) {
    const int in = ::open("read.fifo", O_RDONLY);
    const int out = ::open("from_fifo.json", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[4096];
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
      if (::write(out, buffer, static_cast<size_t>(n)) != n) _exit(1);
    _exit(0);
  }
  // The reader waits in its open (which counts it as the FIFO's reader)
  // and stops at the first end of its input.
  usleep(200000);
  const auto piped = quorix::testing::run_program({"--events", "5", "--summary", "read.fifo", "--allow-devices"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  ::waitpid(reader, nullptr, 0);
  EXPECT_NE(read_file("from_fifo.json").find("\"cross_section_nb\""), std::string::npos);

  output_guard devices;
  devices.allow_devices(true);
  const size_t null = devices.output("--hepmc", "the event file", "/dev/null");
  EXPECT_EQ(devices.check(), "");
  EXPECT_EQ(devices.write_name(null), "/dev/null");

  // A live process's temporary beside the name: another run writes it; a
  // dead one's is a leftover and goes.
  const std::string live = ".busy.json.part-" + std::to_string(::getpid()) + "-abcdef";
  write_text(live, "");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = ".free.json.part-" + std::to_string(gone) + "-abcdef";
  write_text(stale, "");
  const quorix::testing::program_result busy = quorix::testing::run_program({"--events", "5", "--summary", "busy.json"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_EQ(busy.err, "quorix: another run (process " + std::to_string(::getpid()) +
                          ") is writing the summary file busy.json now: give this run other output names\n");
  const quorix::testing::program_result free = quorix::testing::run_program({"--events", "5", "--summary", "free.json"});
  EXPECT_EQ(free.status, 0) << free.err;
  EXPECT_FALSE(exists(stale));
  EXPECT_TRUE(exists("free.json"));
}

// A refused run leaves a link given as an output, and its target, as they
// were; standard output as a file is no output's name.
TEST(OutputGuard, RefusedRunsKeepLinksAndStandardOutputIsGuarded) {
  write_text("kept.json", "kept\n");
  ::symlink("kept.json", "link.json");
  const auto refused = quorix::testing::run_program({"--events", "0", "--summary", "link.json"});
  EXPECT_EQ(refused.status, 2);
  const auto settings = quorix::testing::run_program({"--theta", "1:2", "--summary", "link.json"});
  EXPECT_EQ(settings.status, 2);
  struct stat s;
  ASSERT_EQ(::lstat("link.json", &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));
  EXPECT_EQ(read_file("kept.json"), "kept\n");
  // program.out is the program's standard output in run_program.
  write_text("program.out", "");
  const auto onto = quorix::testing::run_program({"--events", "5", "--report", "program.out"});
  EXPECT_EQ(onto.status, 1);
  EXPECT_EQ(onto.err, "quorix: the report file program.out is the program's standard output\n");
}

}  // namespace
