// The quorix program, run as a child process: its options and errors, its
// seeds, its summary and its HepMC3 files, read back with HepMC3's reader and
// compared with the same events generated here through the library.
#include <HepMC3/GenCrossSection.h>
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/GenVertex.h>
#include <HepMC3/ReaderAscii.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "quorix_version.h"
#include "random/random.h"
#include "records/records.h"
#include "run/run.h"
#include "tests/support/child.h"
#include "tests/tools/program.h"
#include "tools/summary.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::program_result;
using quorix::testing::read_file;
using quorix::testing::run_program;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The built-in settings of the program as a command file.
const char* const built_in_file =
    "ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\nEVENTSTOPRINT=0\n";

std::vector<HepMC3::GenEvent> read_events(const std::string& path,
                                          std::shared_ptr<HepMC3::GenRunInfo>* run = nullptr) {
  HepMC3::ReaderAscii reader(path);
  std::vector<HepMC3::GenEvent> events;
  while (true) {
    HepMC3::GenEvent event;
    reader.read_event(event);
    if (reader.failed()) break;
    events.push_back(event);
  }
  if (run != nullptr) *run = reader.run_info();
  return events;
}

// One event of MOMSET, kept for comparison.
struct event_copy {
  double p1[4], q1[4], p2[4], q2[4];
  std::vector<std::array<double, 4>> photons;
  double weight;
  double removed[4];  // photons removed by the generator (GeV)
};
event_copy copy_momset() {
  event_copy e;
  for (int k = 0; k < 4; ++k) {
    e.p1[k] = MOMSET.P1[k];
    e.q1[k] = MOMSET.Q1[k];
    e.p2[k] = MOMSET.P2[k];
    e.q2[k] = MOMSET.Q2[k];
  }
  for (int i = 1; i <= MOMSET.NPHO; ++i)
    e.photons.push_back({quorix::pho(MOMSET.PHO, i, 1), quorix::pho(MOMSET.PHO, i, 2),
                         quorix::pho(MOMSET.PHO, i, 3), quorix::pho(MOMSET.PHO, i, 4)});
  e.weight = WGTALL.WTMAIN;
  // PHSUM of each line still counts the photons removed below the removal
  // energy: what they carried is missing from the final state.
  for (int k = 0; k < 4; ++k) {
    e.removed[k] = MOMS1.PHSUM[k] + MOMS2.PHSUM[k];
    for (const auto& photon : e.photons) e.removed[k] -= photon[static_cast<size_t>(k)];
  }
  return e;
}

void expect_momentum(const HepMC3::ConstGenParticlePtr& particle, const double* p, int pdg,
                     int status) {
  EXPECT_EQ(particle->pid(), pdg);
  EXPECT_EQ(particle->status(), status);
  const HepMC3::FourVector& m = particle->momentum();
  EXPECT_EQ(m.px(), p[0]);
  EXPECT_EQ(m.py(), p[1]);
  EXPECT_EQ(m.pz(), p[2]);
  EXPECT_EQ(m.e(), p[3]);
}

// Every particle of the file event equals the kept event to the last bit;
// beams in, final state out of the event's one vertex; four-momentum kept
// once the soft photons the generator removed are counted.
// An attempt whose final state was cleared holds its two beams only.
void expect_same_event(const HepMC3::GenEvent& read, const event_copy& made) {
  const bool has_final_state = made.p2[3] != 0 || made.q2[3] != 0;
  const auto& particles = read.particles();
  ASSERT_EQ(particles.size(), has_final_state ? 4 + made.photons.size() : 2u);
  expect_momentum(particles[0], made.p1, 11, 4);
  expect_momentum(particles[1], made.q1, -11, 4);
  if (!has_final_state) {
    EXPECT_TRUE(read.vertices().empty());
    return;
  }
  ASSERT_EQ(read.vertices().size(), 1u);
  const auto vertex = read.vertices()[0];
  EXPECT_EQ(particles[0]->end_vertex(), vertex);
  EXPECT_EQ(particles[1]->end_vertex(), vertex);
  expect_momentum(particles[2], made.p2, 11, 1);
  expect_momentum(particles[3], made.q2, -11, 1);
  for (size_t i = 0; i < made.photons.size(); ++i)
    expect_momentum(particles[4 + i], made.photons[i].data(), 22, 1);
  HepMC3::FourVector balance;
  for (size_t i = 2; i < particles.size(); ++i) {
    EXPECT_EQ(particles[i]->production_vertex(), vertex);
    balance += particles[i]->momentum();
  }
  balance += HepMC3::FourVector(made.removed[0], made.removed[1], made.removed[2], made.removed[3]);
  balance -= particles[0]->momentum();
  balance -= particles[1]->momentum();
  for (double component : {balance.px(), balance.py(), balance.pz(), balance.e()})
    EXPECT_NEAR(component, 0.0, 1e-9);
}

std::string format(const char* layout, double a, double b = 0) {
  char text[200];
  std::snprintf(text, sizeof text, layout, a, b);
  return text;
}

std::string run_attribute(const std::shared_ptr<HepMC3::GenRunInfo>& run, const char* name) {
  return run->attribute_as_string(name);
}

// ------------------------------------------------------------------ errors

struct error_case {
  std::vector<std::string> args;
  std::string message;  // the whole line on standard error
};

TEST(QuorixProgram, ErrorsGiveOneLineAndNonZeroExit) {
  mkdir("folder", 0755);
  const std::vector<error_case> cases = {
      {{"--bogus"}, "quorix: unknown option --bogus (see quorix --help)"},
      {{"stray"}, "quorix: unexpected argument stray (see quorix --help)"},
      {{"--events"}, "quorix: --events needs a value"},
      {{"--events", "12x"}, "quorix: --events: not a whole number: '12x'"},
      {{"--events=1e3"}, "quorix: --events: not a whole number: '1e3'"},
      {{"--events", "0"}, "quorix: --events must be between 1 and 2147483647"},
      {{"--events", "2147483648"}, "quorix: --events must be between 1 and 2147483647"},
      {{"--seed", "-1"}, "quorix: --seed must be between 0 and 942438977"},
      {{"--seed", "942438978"}, "quorix: --seed must be between 0 and 942438977"},
      {{"--report="}, "quorix: --report needs a file name"},
      {{"--report", "x", "--hepmc", "x"}, "quorix: --report and --hepmc name the same file"},
      {{"--cmd", "missing.cmd"},
       "quorix: cannot read the command file missing.cmd: No such file or directory"},
      {{"--cmd", "folder"}, "quorix: cannot read the command file folder: Is a directory"},
      {{"--report", "nowhere/report.txt"},
       "quorix: cannot write the report file nowhere/report.txt: No such file or directory"},
      {{"--report", std::string(256, 'r')},
       "quorix: the name of the report file is longer than 255 characters"},
      {{"--hepmc", "nowhere/events.hepmc"},
       "quorix: cannot write the event file nowhere/events.hepmc: No such file or directory"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const program_result r = run_program(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");  // nothing ran
  }
  // A quorix.cmd that cannot be read is an error, not a reason to fall back
  // to the built-in settings.
  mkdir("quorix.cmd", 0755);
  unlink("fort.16");
  const program_result r = run_program({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorix: cannot read the command file quorix.cmd: Is a directory\n");
  EXPECT_FALSE(exists("fort.16"));
}

// Settings with which the generator would find no event (or stop) are
// refused after they are read and printed, before any event is generated;
// outputs that are the command file or each other are refused before
// anything is written.
TEST(QuorixProgram, UnusableSettingsAndCollidingOutputsAreRefused) {
  struct settings_case {
    std::string file_text;
    std::string message;
  };
  const std::string needed = "; needed: ENERGY > 0, 0 < THETAMIN < THETAMAX, 0 < IRCUT < 1)";
  const std::vector<settings_case> settings = {
      {"", "ENERGY=0 THETAMIN=0 THETAMAX=0 IRCUT=0"},
      {"ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\n",
       "ENERGY=91.187 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0"},
      {"ENERGY=91.187\nTHETAMIN=0.06\nTHETAMAX=0.058\nIRCUT=0.001\n",
       "ENERGY=91.187 THETAMIN=0.06 THETAMAX=0.058 IRCUT=0.001"},
  };
  for (const settings_case& c : settings) {
    SCOPED_TRACE(c.message);
    write_text("bad.cmd", c.file_text);
    const program_result r = run_program({"--cmd", "bad.cmd", "--events", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorix: bad.cmd gives no usable settings (" + c.message + needed + "\n");
    EXPECT_EQ(r.out.find("QUORIX result"), std::string::npos);
  }

  write_text("good.cmd", "ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n");
  unlink("fort.16");
  mkdir("fort.16", 0755);  // the default report file cannot be written
  const std::vector<error_case> outputs = {
      {{"--cmd", "good.cmd"}, "quorix: cannot write the report file fort.16: Is a directory"},
      {{"--cmd", "good.cmd", "--report", "./good.cmd"},
       "quorix: the report file ./good.cmd is the command file"},
      {{"--cmd", "good.cmd", "--report", "r.txt", "--hepmc", "good.cmd"},
       "quorix: the event file good.cmd is the command file"},
      {{"--cmd", "good.cmd", "--report", "./same", "--hepmc", "same"},
       "quorix: --report and --hepmc name the same file"},
  };
  for (const error_case& c : outputs) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  std::ifstream kept("good.cmd");
  std::string first_line;
  std::getline(kept, first_line);
  EXPECT_EQ(first_line, "ENERGY=91.187");
}

// A refused run leaves existing outputs byte for byte as they were and
// creates none; a FIFO as command file is refused at once instead of
// blocking the open.
TEST(QuorixProgram, RefusedRunLeavesFilesAsTheyWere) {
  write_text("fort.16", "report of an earlier run\n");
  write_text("earlier.hepmc", "events of an earlier run\n");
  write_text("earlier.json", "summary of an earlier run\n");
  write_text("earlier.hist", "histograms of an earlier run\n");
  write_text("bad.cmd", "ENERGY=91.187\nTHETAMIN=0.06\nTHETAMAX=0.058\nIRCUT=0.001\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--cmd", "bad.cmd", "--hepmc", "earlier.hepmc", "--summary",
                                 "earlier.json", "--histograms", "earlier.hist"},
        std::vector<std::string>{"--cmd", "bad.cmd", "--report", "new.txt", "--hepmc", "new.hepmc",
                                 "--summary", "new.json", "--histograms", "new.hist"},
        std::vector<std::string>{"--report", "fort.16", "--hepmc", "./fort.16"},
        std::vector<std::string>{"--summary", "earlier.json", "--histograms", "./earlier.json"},
        std::vector<std::string>{"--generator", "dornav", "--summary", "new.json", "--cmd",
                                 "bad.cmd"}}) {
    SCOPED_TRACE(args.back());
    const program_result r = run_program(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(read_file("fort.16"), "report of an earlier run\n");
    EXPECT_EQ(read_file("earlier.hepmc"), "events of an earlier run\n");
    EXPECT_EQ(read_file("earlier.json"), "summary of an earlier run\n");
    EXPECT_EQ(read_file("earlier.hist"), "histograms of an earlier run\n");
    for (const char* file : {"new.txt", "new.hepmc", "new.json", "new.hist"})
      EXPECT_FALSE(exists(file)) << file;
  }
  ASSERT_EQ(mkfifo("settings.fifo", 0644), 0);
  const program_result r = run_program({"--cmd", "settings.fifo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorix: cannot read the command file settings.fifo: not a regular file\n");
}

// Outputs that cannot be written (a full device) are errors, not success.
TEST(QuorixProgram, OutputErrorsFailTheRun) {
  const error_case cases[] = {
      {{"--events", "2000", "--report", "/dev/full", "--allow-devices"},
       "quorix: writing the report file /dev/full failed"},
      {{"--events", "2000", "--hepmc", "/dev/full", "--allow-devices"},
       "quorix: writing the event file /dev/full failed: No space left on device"},
      {{"--events", "20", "--summary", "/dev/full", "--allow-devices"},
       "quorix: writing the summary file /dev/full failed: the write did not complete"},
      {{"--events", "20", "--histograms", "/dev/full", "--allow-devices"},
       "quorix: writing the histogram file /dev/full failed"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
  }
  // Standard output on a full device: the summary cannot be written.
  const pid_t pid = fork();
  if (pid == 0) {
    const int full = ::open("/dev/full", O_WRONLY);
    const int err = ::open("program.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(full, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(QUORIX_PROGRAM, QUORIX_PROGRAM, "--events", "10", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file("program.err"),
            "quorix: writing the summary on standard output failed: No space left on device\n");
}

// A batch system's log: standard output and error are two separate opens
// of a log that already holds the job's lines, and the job script writes
// more after the program.  Everything stays, in order.
TEST(QuorixProgram, BatchLogKeepsEveryLine) {
  write_text("job.log", "job: started\n");
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open("job.log", O_WRONLY | O_APPEND);
    const int err = ::open("job.log", O_WRONLY | O_APPEND);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(QUORIX_PROGRAM, QUORIX_PROGRAM, "--events", "100", "--bogus-after-run-check",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(read_file("job.log"),
            "job: started\nquorix: unknown option --bogus-after-run-check (see quorix --help)\n");
  const pid_t run = fork();
  if (run == 0) {
    const int out = ::open("job.log", O_WRONLY | O_APPEND);
    const int err = ::open("job.log", O_WRONLY | O_APPEND);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(QUORIX_PROGRAM, QUORIX_PROGRAM, "--events", "100", static_cast<char*>(nullptr));
    _exit(127);
  }
  waitpid(run, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ofstream(("job.log"), std::ios::app) << "job: done\n";
  const std::string log = read_file("job.log");
  EXPECT_EQ(log.find("job: started\nquorix: unknown option"), 0u) << log;
  EXPECT_NE(log.find("\n quorix: no quorix.cmd here, using the built-in settings:\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\n QUORIX result (unweighted events)\n"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 10), "job: done\n") << log;
}

// Settings outside the range where the generator's results are right are
// refused with their reason; settings where they may be off by more than
// 0.1 % run with a warning; an unweighted run that loses more than 1e-3 of
// its cross-section above the maximum weight says so.
TEST(QuorixProgram, ValidityDomainOfTheSettings) {
  const std::string needed =
      ", where the results are wrong (needed: ENERGY <= 1e6 GeV and "
      "THETAMIN * ENERGY >= 0.046 GeV)";
  const error_case refused[] = {
      {{"ENERGY=10\nTHETAMIN=0.001\nTHETAMAX=0.0024\nIRCUT=0.001\n"},
       "quorix: t.cmd: ENERGY=10 THETAMIN=0.001 THETAMAX=0.0024 IRCUT=0.001: smallest transfer "
       "46.9 electron masses squared, below 1000" +
           needed},
      {{"ENERGY=2e6\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n"},
       "quorix: t.cmd: ENERGY=2e+06 THETAMIN=0.024 THETAMAX=0.058 IRCUT=0.001: CMS energy 2e+06 "
       "GeV, above the 1e+06 GeV checked" +
           needed},
      {{"ENERGY=10\nTHETAMIN=1\nTHETAMAX=1.6\nIRCUT=0.001\n"},
       "quorix: t.cmd: ENERGY=10 THETAMIN=1 THETAMAX=1.6 IRCUT=0.001: 2 THETAMAX reaches pi, the "
       "generated range would wrap past it"},
  };
  for (const error_case& c : refused) {
    SCOPED_TRACE(c.message);
    write_text("t.cmd", c.args[0]);
    const program_result r = run_program({"--cmd", "t.cmd", "--events", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out.find("QUORIX result"), std::string::npos);
  }

  // A large infrared cut matters only where photons are removed.
  write_text("t.cmd", "ENERGY=91.187\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.01\n");
  program_result r = run_program({"--cmd", "t.cmd", "--events", "1000", "--weighted"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file("fort.16").find("WARNING, results not reliable"), std::string::npos);
  r = run_program({"--cmd", "t.cmd", "--events", "1000", "--weighted", "--remove-soft"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "quorix: warning: t.cmd: results may be off by more than 0.1 %: infrared cut 0.01 with "
            "photon removal, above 0.005: the total shifts by about 0.14 %\n");
  EXPECT_NE(read_file("fort.16").find(" +++++QUORX4: WARNING, results not reliable: infrared cut"),
            std::string::npos);

  // Near the Z with angles up to 0.96 rad a few weights pass the maximum:
  // about 2.3e-3 of the cross-section (3e-3 in these 20000 events with every
  // photon kept).
  write_text("t.cmd", "ENERGY=91.187\nTHETAMIN=0.2\nTHETAMAX=0.48\nIRCUT=0.001\n");
  r = run_program({"--cmd", "t.cmd", "--events", "20000", "--seed", "1"});
  EXPECT_EQ(r.status, 0);
  const std::string warning =
      "quorix: warning: 0.00297 of the cross-section lies above the "
      "maximum weight, which unweighted events lose; use --weighted for "
      "these settings\n";
  ASSERT_GE(r.err.size(), warning.size());
  EXPECT_EQ(r.err.substr(r.err.size() - warning.size()), warning);
  EXPECT_NE(r.out.find("\n   above max weight  0.00297 of the cross-section\n"), std::string::npos);
}

TEST(QuorixProgram, HelpPrintsUsage) {
  const program_result r = run_program({"--events", "5", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: quorix [--card FILE] [--task N] [--generator NAME] [--cmd FILE]", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("--hepmc FILE"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(exists("fort.16"));
}

// ------------------------------------------------------ events and results

// Without a command file and without --seed the program's events are those
// of the host path (initialize, nextevent) with the same settings: the file
// holds them to the last bit, with the running cross-section.
TEST(QuorixProgram, EventFileHoldsTheHostPathEvents) {
  constexpr int events = 1000;
  // The host path removes the photons below the cut (KeyRem 0).
  const program_result r =
      run_program({"--events", "1000", "--remove-soft", "--hepmc", "events.hepmc"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress line when standard error is a file
  EXPECT_NE(r.out.find(" quorix: no quorix.cmd here, using the built-in settings:\n"
                       " Set ENERGY        to "),
            std::string::npos)
      << r.out;
  const std::string report = read_file("fort.16");
  for (const char* window : {"WINDOW A", "WINDOW B", "WINDOW C"})
    EXPECT_NE(report.find(window), std::string::npos) << window;

  std::shared_ptr<HepMC3::GenRunInfo> run;
  const std::vector<HepMC3::GenEvent> read = read_events("events.hepmc", &run);
  ASSERT_EQ(read.size(), size_t{events});
  ASSERT_TRUE(run);
  ASSERT_EQ(run->tools().size(), 1u);
  EXPECT_EQ(run->tools()[0].name, "QUORIX");
  EXPECT_EQ(run->weight_names(), std::vector<std::string>{"WTMAIN"});
  EXPECT_EQ(run_attribute(run, "seed"), "54217137");
  EXPECT_EQ(run_attribute(run, "KeyOpt"), "3001");
  EXPECT_EQ(run_attribute(run, "KeyRad"), "1022");
  EXPECT_EQ(static_cast<float>(std::stod(run_attribute(run, "ENERGY"))), 91.187f);

  // The same events through the host path; gtest's messages go to standard
  // output, so the comparison runs after the capture.
  write_text("quorix.cmd", built_in_file);
  double xpar[100] = {};
  int32_t npar[100] = {};
  std::vector<event_copy> made;
  capture_stdout([&] {
    quorix::initialize();
    for (int n = 1; n <= events; ++n) {
      quorix::nextevent();
      made.push_back(copy_momset());
    }
    quorix::quorix(1, xpar, npar);
  });
  for (int n = 1; n <= events; ++n) {
    SCOPED_TRACE(n);
    const HepMC3::GenEvent& e = read[static_cast<size_t>(n - 1)];
    EXPECT_EQ(e.event_number(), n);
    EXPECT_EQ(e.momentum_unit(), HepMC3::Units::GEV);
    EXPECT_EQ(e.length_unit(), HepMC3::Units::MM);
    ASSERT_EQ(e.weights().size(), 1u);
    EXPECT_EQ(e.weight(), 1.0);
    expect_same_event(e, made[static_cast<size_t>(n - 1)]);
    ASSERT_TRUE(e.cross_section());
  }
  // The cross-section of the last event is the final one (written with nine
  // digits).
  const auto last = read.back().cross_section();
  EXPECT_NEAR(last->xsec(), 1000 * xpar[9], 1e-8 * 1000 * xpar[9]);
  EXPECT_NEAR(last->xsec_err(), 1000 * xpar[9] * xpar[10], 1e-8 * 1000 * xpar[9] * xpar[10]);
  EXPECT_EQ(last->get_accepted_events(), events);
  EXPECT_EQ(last->get_attempted_events(), CMONIT.NEVTOT);

  // The summary, from the same run.
  for (const std::string& line :
       {format("   cross-section     %.10g +- %.4g nb\n", xpar[9], xpar[9] * xpar[10]),
        std::string("   events            1000\n"),
        "   attempts          " + std::to_string(CMONIT.NEVTOT) + "\n",
        std::string("   sum of weights    1000\n"), std::string("   sum of weights^2  1000\n"),
        std::string("   seed              54217137 (default)\n"),
        std::string("   reports           fort.16\n"),
        std::string("   events file       events.hepmc\n")})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// --seed N seeds marran with N: the same seed gives the same file, another
// seed other events, and the events are those of marini(N, 0, 0) before the
// host path.
TEST(QuorixProgram, SeedSelectsTheStream) {
  const auto run = [](const char* seed, const char* file) {
    return run_program({"--events", "20", "--remove-soft", "--seed", seed, "--hepmc", file});
  };
  ASSERT_EQ(run("12345", "a.hepmc").status, 0);
  ASSERT_EQ(run("12345", "b.hepmc").status, 0);
  const program_result other = run("12346", "c.hepmc");
  ASSERT_EQ(other.status, 0);
  EXPECT_NE(other.out.find("   seed              12346 (--seed)\n"), std::string::npos);

  EXPECT_EQ(read_file("a.hepmc"), read_file("b.hepmc"));
  const auto a = read_events("a.hepmc");
  const auto c = read_events("c.hepmc");
  ASSERT_EQ(a.size(), 20u);
  ASSERT_EQ(c.size(), 20u);
  int differing = 0;
  for (size_t i = 0; i < a.size(); ++i)
    differing += a[i].particles()[2]->momentum().e() != c[i].particles()[2]->momentum().e();
  EXPECT_GE(differing, 15);

  write_text("quorix.cmd", built_in_file);
  std::vector<event_copy> made;
  capture_stdout([&] {
    quorix::marini(12345, 0, 0);
    quorix::initialize();
    for (size_t i = 0; i < a.size(); ++i) {
      quorix::nextevent();
      made.push_back(copy_momset());
    }
  });
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same_event(a[i], made[i]);
  }
}

// Weighted events carry WTMAIN; attempts whose final state the dispatcher
// cleared keep only their beams.  Compared with a direct caller of the
// dispatcher using the same settings and the program's default of keeping
// every photon (KeyRem 1).
TEST(QuorixProgram, WeightedEventsCarryTheirWeights) {
  constexpr int events = 400;
  const program_result r =
      run_program({"--weighted", "--events=400", "--hepmc=w.hepmc", "--hepmc-rejected", "--report=w.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(exists("fort.16"));
  EXPECT_NE(read_file("w.txt").find("WINDOW C"), std::string::npos);
  std::shared_ptr<HepMC3::GenRunInfo> run;
  const auto read = read_events("w.hepmc", &run);
  ASSERT_EQ(read.size(), size_t{events});
  EXPECT_EQ(run_attribute(run, "KeyOpt"), "3111");

  std::vector<event_copy> made;
  capture_stdout([&] {
    quorix::glimit(50000);
    for (const char* command : {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058", "IRCUT=0.001"})
      quorix::quorixcommands(command);
    const double e = EVENTCONTROL.ENERGY;
    double xpar[100] = {e, (1.0 - std::cos(0.7 * EVENTCONTROL.THETAMIN)) * (e * e) / 2.0,
                        (1.0 - std::cos(2.0 * EVENTCONTROL.THETAMAX)) * (e * e) / 2.0,
                        EVENTCONTROL.IRCUT};
    int32_t npar[100] = {3111, 1022};
    quorix::quorix(-1, xpar, npar);
    for (int n = 1; n <= events; ++n) {
      quorix::quorix(0, xpar, npar);
      made.push_back(copy_momset());
    }
  });
  double sum = 0, sum2 = 0;
  int cleared = 0, not_one = 0;
  for (int n = 1; n <= events; ++n) {
    SCOPED_TRACE(n);
    const event_copy& m = made[static_cast<size_t>(n - 1)];
    const HepMC3::GenEvent& e = read[static_cast<size_t>(n - 1)];
    EXPECT_EQ(e.weight(), m.weight);
    expect_same_event(e, m);
    sum += m.weight;
    sum2 += m.weight * m.weight;
    cleared += m.p2[3] == 0;
    not_one += m.weight != 1;
  }
  EXPECT_GT(cleared, 0);
  EXPECT_GT(not_one, events / 2);
  char line[100];
  std::snprintf(line, sizeof line, "   sum of weights    %.17g\n", sum);
  EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  std::snprintf(line, sizeof line, "   sum of weights^2  %.17g\n", sum2);
  EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// quorix.cmd of the working directory is used when present, --cmd names
// another file; records holding a "/" are comments, as for the host.
TEST(QuorixProgram, CommandFileSetsTheRun) {
  write_text("quorix.cmd", "ENERGY=50\nTHETAMIN=0.024\nTHETAMAX=0.058\nIRCUT=0.001\n");
  write_text("other.cmd",
             "energy = 20.5 ; thetamin=0.5\nTHETAMIN=0.03\nTHETAMAX=0.06\n"
             "THETAMAX=0.9 / not read\nIRCUT=0.002\n");
  const struct {
    std::vector<std::string> args;
    float energy, theta_max;
  } cases[] = {{{"--events", "5", "--hepmc", "e.hepmc"}, 50.0f, 0.058f},
               {{"--events", "5", "--hepmc", "e.hepmc", "--cmd", "other.cmd"}, 20.5f, 0.06f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.energy);
    const program_result r = run_program(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::shared_ptr<HepMC3::GenRunInfo> run;
    const auto read = read_events("e.hepmc", &run);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(static_cast<float>(std::stod(run_attribute(run, "ENERGY"))), c.energy);
    EXPECT_EQ(static_cast<float>(std::stod(run_attribute(run, "THETAMAX"))), c.theta_max);
    EXPECT_NEAR(read[0].particles()[0]->momentum().e(), c.energy / 2.0, 1e-6);
  }
}

// ------------------------------------------------------------- selections

// The angles of the built-in settings as the command parser keeps them.
const double setting_theta_min = static_cast<float>(0.024);
const double setting_theta_max = static_cast<float>(0.058);

quorix::tools::run_summary read_run(const std::string& path) {
  quorix::tools::run_summary s;
  std::string why;
  EXPECT_TRUE(quorix::tools::read_summary(path, s, why)) << path << ": " << why;
  return s;
}

TEST(QuorixProgram, SelectionOptionsAreChecked) {
  // Refused before anything runs.
  const std::vector<error_case> cases = {
      {{"--select", "box"}, "quorix: --select: unknown selection 'box' (bare or calo)"},
      {{"--select", "bare", "--select=bare"}, "quorix: --select bare is given twice"},
      {{"--select", "bare", "--theta", "0.03"}, "quorix: --theta: not a range A:B in rad: '0.03'"},
      {{"--select", "bare", "--theta=0.03:nan"},
       "quorix: --theta: not a range A:B in rad: '0.03:nan'"},
      {{"--select", "bare", "--theta", "0.05:0.03"},
       "quorix: --theta needs 0 <= A < B <= pi (rad): '0.05:0.03'"},
      {{"--select", "bare", "--theta", "0.03:3.2"},
       "quorix: --theta needs 0 <= A < B <= pi (rad): '0.03:3.2'"},
      {{"--select", "bare", "--narrow", "0.03:"},
       "quorix: --narrow: not a range A:B in rad: '0.03:'"},
      {{"--select", "bare", "--theta", "0.03:0.05", "--narrow", "0.02:0.04"},
       "quorix: --narrow 0.02:0.04 must lie within the --theta range 0.03:0.05 (theta_min <= A "
       "< B <= theta_max)"},
      {{"--generate", "0:0.1"}, "quorix: --generate needs 0 < A < B < pi (rad): '0:0.1'"},
      {{"--generate", "0.01:inf"}, "quorix: --generate: not a range A:B in rad: '0.01:inf'"},
      {{"--select", "bare", "--zmin", "0.1,,0.3"},
       "quorix: --zmin: not a list of numbers Z1,Z2,...: '0.1,,0.3'"},
      {{"--select", "bare", "--zmin", "0.5,1"}, "quorix: --zmin values need 0 <= Z < 1: 1"},
      {{"--select", "bare", "--zmin", "-0.1"}, "quorix: --zmin values need 0 <= Z < 1: -0.1"},
      {{"--select", "bare", "--zmin", "0.5,0.3,0.50"}, "quorix: --zmin gives 0.50 twice"},
      {{"--select", "calo", "--cone", "wide"}, "quorix: --cone: not a number: 'wide'"},
      {{"--select", "calo", "--cone", "-0.01"}, "quorix: --cone needs 0 <= D <= pi (rad): '-0.01'"},
      {{"--zmin", "0.5"}, "quorix: --zmin needs --select"},
      {{"--theta", "0.03:0.05"}, "quorix: --theta needs --select"},
      {{"--select", "bare", "--cone", "0.02"}, "quorix: --cone is a setting of --select calo"},
      {{"--generator", "qxlog5", "--select", "calo"},
       "quorix: QXLOG5 makes no four-momenta: --select needs QUORX4, PELTRA or DORNAV"},
      {{"--select", "bare", "--remove-soft"},
       "quorix: --select needs every photon of the event, --remove-soft removes the soft ones "
       "(KeyRem 0)"},
      {{"--select", "bare", "--keyopt", "3011"},
       "quorix: --select needs every photon of the event, KeyOpt 3011 removes the soft ones "
       "(KeyRem 0)"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("fort.16"));
  }
  // Refused once the settings are read: the angles they give.
  const std::vector<error_case> after_settings = {
      {{"--select", "bare", "--narrow", "0.02:0.04"},
       "quorix: --narrow 0.02:0.04 must lie within the --theta range 0.024:0.058 (theta_min <= "
       "A < B <= theta_max)"},
      {{"--select", "bare", "--theta", "0:0.05"},
       "quorix: the range generated for --theta 0:0.05 would be 0:0.055 rad, outside 0 < theta < "
       "pi: give the generated range with --generate A:B"},
  };
  for (const error_case& c : after_settings) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_FALSE(exists("fort.16"));
  }
  // The command file's 0.024 and 0.058 are the edges --narrow may name.
  const program_result edges = run_program(
      {"--select", "bare", "--narrow", "0.024:0.058", "--events", "10", "--summary", "e.json"});
  EXPECT_EQ(edges.status, 0) << edges.err;
}

// A selection that takes every event with a final state (all angles, z > 0)
// gives back the cross-section of the generated range: exactly the
// generator's for weighted events (the weightless attempts have no final
// state) and for unweighted ones, with its error.  An explicit range that
// leaves out part of the selection's angles is stated on standard error and
// in the summary.
TEST(QuorixProgram, SelectionOfEveryEventGivesTheGeneratedCrossSection) {
  struct generator_case {
    std::vector<std::string> args;
    bool same_error;
  };
  // PELTRA states the error of its soft and hard parts added, and so do
  // its selections: each part from the spread of its own weights.
  const std::vector<generator_case> cases = {{{"--generator", "quorx4", "--weighted"}, true},
                                             {{"--generator", "peltra", "--weighted"}, true},
                                             {{"--generator", "dornav"}, true},
                                             {{"--generator", "quorx4"}, true},
                                             {{"--generator", "peltra"}, true}};
  for (const generator_case& c : cases) {
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " weighted" : ""));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--events", "4000", "--seed", "3", "--select", "bare", "--select",
                             "calo", "--theta", "0:3.14159", "--zmin", "0", "--generate",
                             "0.0168:0.116", "--summary", "all.json"});
    const program_result r = run_program(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quorix: warning: the generated range --generate 0.0168:0.116 does not hold the "
                         "selections' angles 0:3.14159: their cross-sections miss the events outside it\n"),
              std::string::npos)
        << r.err;
    const quorix::tools::run_summary s = read_run("all.json");
    EXPECT_TRUE(s.generation_range_explicit);
    EXPECT_FALSE(s.generation_range_covers);
    EXPECT_EQ(s.generation_theta_min, 0.0168);
    EXPECT_EQ(s.generation_theta_max, 0.116);
    ASSERT_EQ(s.selections.size(), 2u);
    const double n = static_cast<double>(s.events);
    for (const quorix::tools::selection_result& x : s.selections) {
      SCOPED_TRACE(x.kind);
      EXPECT_NEAR(x.cross_section_nb, s.cross_section_nb, 1e-12 * s.cross_section_nb);
      EXPECT_EQ(x.sum_weights, s.sum_weights);
      EXPECT_EQ(x.sum_squared_weights, s.sum_squared_weights);
      if (c.same_error) {
        EXPECT_NEAR(x.error_nb, s.error_nb, 1e-9 * s.error_nb);
      } else {
        const double mean = s.sum_weights / n;
        EXPECT_NEAR(
            x.error_nb,
            s.cross_section_nb / mean * std::sqrt((s.sum_squared_weights / n - mean * mean) / n),
            1e-9 * x.error_nb);
        EXPECT_GT(x.error_nb, s.error_nb);
      }
    }
  }
}

// The selections' block after the run's own, and their JSON: one result
// per selection and zmin in the order given, the range chosen around the
// selections, sums that hold each other (z > 0.2 holds z > 0.7).
TEST(QuorixProgram, SelectionResultsOnTheTerminalAndInTheSummary) {
  const program_result r = run_program(
      {"--weighted", "--events", "3000", "--seed", "9", "--select", "calo", "--select", "bare",
       "--narrow", "0.03:0.05", "--zmin", "0.7,0.2", "--cone", "0.02", "--summary", "s.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const quorix::tools::run_summary s = read_run("s.json");
  EXPECT_FALSE(s.generation_range_explicit);
  // QUORX4 below zmin 0.5: from 0.45 of the smallest angle to 1.1 of the
  // largest.
  EXPECT_EQ(s.generation_theta_min, 0.45 * setting_theta_min);
  EXPECT_EQ(s.generation_theta_max, 1.1 * setting_theta_max);
  EXPECT_EQ(s.generation_range_covers, r.err.empty()) << r.err;
  ASSERT_EQ(s.selections.size(), 4u);
  const char* kinds[] = {"calo", "calo", "bare", "bare"};
  const double zmins[] = {0.7, 0.2, 0.7, 0.2};
  std::string block =
      "\n QUORIX selections (the cross-section above is that of the generated range)\n"
      "   generated range   0.0108:0.0638 rad, chosen around the selections with margin" +
      std::string(s.generation_range_covers ? ""
                                            : "; it cuts into the selections (see the warning)") +
      "\n   kind  e- side (rad)       e+ side (rad)       cone (rad)  z >     events       "
      "cross-section in the selection (nb)\n";
  const double n = static_cast<double>(s.events);
  for (size_t i = 0; i < 4; ++i) {
    const quorix::tools::selection_result& x = s.selections[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(x.kind, kinds[i]);
    EXPECT_EQ(x.zmin, zmins[i]);
    EXPECT_EQ(x.theta_min, setting_theta_min);
    EXPECT_EQ(x.theta_max, setting_theta_max);
    EXPECT_TRUE(x.asymmetric);
    EXPECT_EQ(x.narrow_min, 0.03);
    EXPECT_EQ(x.narrow_max, 0.05);
    EXPECT_EQ(x.cone, x.kind == "calo" ? 0.02 : 0);
    EXPECT_GT(x.events, 0);
    // C = sigma_gen N / S, sigma_sel = C S_sel / N.
    EXPECT_NEAR(x.cross_section_nb, s.cross_section_nb * x.sum_weights / s.sum_weights,
                1e-12 * x.cross_section_nb);
    const double mean = x.sum_weights / n;
    EXPECT_NEAR(x.error_nb,
                s.cross_section_nb * n / s.sum_weights *
                    std::sqrt((x.sum_squared_weights / n - mean * mean) / n),
                1e-9 * x.error_nb);
    char line[200];
    std::snprintf(line, sizeof line, "   %-5s %-19s %-19s %-11s %-7.7g %-12lld %.10g +- %.4g\n",
                  kinds[i], "0.03:0.05", "0.024:0.058", x.kind == "calo" ? "0.02" : "-", zmins[i],
                  static_cast<long long>(x.events), x.cross_section_nb, x.error_nb);
    block += line;
  }
  for (size_t tight : {0u, 2u}) {
    EXPECT_LE(s.selections[tight].events, s.selections[tight + 1].events);
    EXPECT_LE(s.selections[tight].sum_weights, s.selections[tight + 1].sum_weights);
  }
  EXPECT_TRUE(r.out.ends_with("   summary           s.json\n" + block)) << r.out;
  const std::string json = read_file("s.json");
  // The keys in their order, the numbers as they read back.
  EXPECT_TRUE(nlohmann::ordered_json::parse(json)["selections"][2].dump().starts_with(
      "{\"kind\":\"bare\",\"theta\":[0.024000000208616257,0.057999998331069946],"
      "\"asymmetric\":true,\"narrow\":[0.03,0.05],\"zmin\":0.7,\"events\":"))
      << json;

  // An explicit range that cuts into the selection's angles is stated.
  const program_result cut = run_program(
      {"--events", "200", "--select", "bare", "--generate", "0.03:0.116", "--summary", "c.json"});
  ASSERT_EQ(cut.status, 0);
  EXPECT_TRUE(cut.err.starts_with(
      "quorix: warning: the generated range --generate 0.03:0.116 does not hold the selections' "
      "angles 0.024:0.058: their cross-sections miss the events outside it\n"));
  EXPECT_FALSE(read_run("c.json").generation_range_covers);
  EXPECT_NE(cut.out.find("   generated range   0.03:0.116 rad, given by --generate; it cuts into "
                         "the selections (see the warning)\n"),
            std::string::npos);
}

// Selections over the host's generated range take the host's inputs: the
// events, reports and the run's own summary lines are those of the run
// without selections, which shows no selection at all.
TEST(QuorixProgram, SelectionsLeaveTheEventsAsTheyWere) {
  // (--allow-devices changes nothing for regular files: the unweighted run)
  for (const char* weighted : {"--allow-devices", "--weighted"}) {
    SCOPED_TRACE(weighted);
    const program_result plain =
        run_program({weighted, "--events", "3000", "--seed", "12345", "--hepmc", "a.hepmc",
                     "--report", "a.txt", "--summary", "a.json"});
    ASSERT_EQ(plain.status, 0);
    const program_result selected = run_program(
        {weighted, "--events", "3000", "--seed", "12345", "--hepmc", "b.hepmc", "--report", "b.txt",
         "--summary", "b.json", "--select", "bare", "--select", "calo", "--zmin", "0,0.5",
         // the host's range, 0.7 THETAMIN to 2 THETAMAX, to the bit
         "--generate", "0.016800000146031377:0.11599999666213989"});
    ASSERT_EQ(selected.status, 0);
    EXPECT_EQ(read_file("a.hepmc"), read_file("b.hepmc"));
    EXPECT_EQ(read_file("a.txt"), read_file("b.txt"));
    std::string expected = plain.out;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"a.hepmc", "b.hepmc"},
                                   {"a.txt", "b.txt"},
                                   {"a.json", "b.json"}})
      expected.replace(expected.find(from), from.size(), to);
    EXPECT_TRUE(selected.out.starts_with(expected + "\n QUORIX selections"));
    EXPECT_EQ(plain.out.find("selections"), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(read_file("a.json"));
    EXPECT_FALSE(json.contains("generation"));
    EXPECT_FALSE(json.contains("selections"));
    EXPECT_TRUE(json.at("histograms").is_null());
  }
}

// Jobs with selections merge into one run: each selection's counts and sums
// are those of the parts added, its cross-section combined by attempts;
// jobs whose selections differ are refused.
TEST(QuorixProgram, MergedJobsAddTheirSelections) {
  const std::vector<std::string> selection = {"--select", "bare", "--select", "calo", "--zmin"};
  const auto job = [&](const std::string& seed, const std::string& zmins,
                       const std::string& summary) {
    std::vector<std::string> args = {"--weighted", "--events",  "2000", "--seed",
                                     seed,         "--summary", summary};
    args.insert(args.end(), selection.begin(), selection.end());
    args.push_back(zmins);
    return run_program(args).status;
  };
  ASSERT_EQ(job("11", "0.3,0.8", "j1.json"), 0);
  ASSERT_EQ(job("12", "0.3,0.8", "j2.json"), 0);
  ASSERT_EQ(job("13", "0.3,0.7", "other.json"), 0);
  // The same generated range as j1's (zmin 0.3), without selections.
  ASSERT_EQ(run_program({"--weighted", "--events", "100", "--seed", "14", "--generate",
                         "0.010800000093877316:0.06379999816417695", "--summary", "none.json"})
                .status,
            0);
  const program_result merged = run_program({"merge", "m.json", "j1.json", "j2.json"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const quorix::tools::run_summary a = read_run("j1.json"), b = read_run("j2.json"),
                                   m = read_run("m.json");
  ASSERT_EQ(m.selections.size(), 4u);
  const double na = static_cast<double>(a.attempts), nb = static_cast<double>(b.attempts);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto &x = a.selections[i], &y = b.selections[i], &z = m.selections[i];
    EXPECT_EQ(quorix::tools::selection_description(z), quorix::tools::selection_description(x));
    EXPECT_EQ(z.events, x.events + y.events);
    EXPECT_EQ(z.sum_weights, x.sum_weights + y.sum_weights);
    EXPECT_EQ(z.sum_squared_weights, x.sum_squared_weights + y.sum_squared_weights);
    EXPECT_EQ(z.cross_section_nb, (na * x.cross_section_nb + nb * y.cross_section_nb) / (na + nb));
    EXPECT_EQ(z.error_nb, std::sqrt((na * x.error_nb) * (na * x.error_nb) +
                                    (nb * y.error_nb) * (nb * y.error_nb)) /
                              (na + nb));
  }
  EXPECT_EQ(m.generation_range_covers, a.generation_range_covers && b.generation_range_covers);
  EXPECT_NE(merged.out.find("\n QUORIX selections (the cross-section above is that of the "
                            "generated range)\n"),
            std::string::npos);

  const std::string theta = " theta 0.024000000208616257:0.057999998331069946";
  const std::vector<error_case> refused = {
      {{"j1.json", "other.json"},
       "quorix merge: the jobs differ in their selections: j1.json has "
       "bare" +
           theta + " zmin 0.8, other.json has bare" + theta + " zmin 0.7"},
      {{"j1.json", "none.json"},
       "quorix merge: the jobs differ in their selections: j1.json has "
       "bare" +
           theta + " zmin 0.3, none.json has no selection"},
  };
  for (const error_case& c : refused) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"merge", "out.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_FALSE(exists("out.json"));
  }
}

}  // namespace

// ------------------------------------------------------------- generators

// A wrong generator, a digit the chosen generator does not accept, or an
// option that does not fit it is one line and status 2 before anything runs
// or is written.
TEST(QuorixProgram, GeneratorAndOptionWordsAreCheckedFirst) {
  const std::vector<error_case> cases = {
      {{"--generator", "nosuch"},
       "quorix: unknown generator nosuch (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)"},
      {{"--generator", "qxlog4", "--hepmc", "e.hepmc"},
       "quorix: QXLOG4 makes no four-momenta: it cannot write --hepmc events"},
      {{"--generator=QXLOG5", "--hepmc=e.hepmc"},
       "quorix: QXLOG5 makes no four-momenta: it cannot write --hepmc events"},
      {{"--keyopt", "3201"},
       "quorix: KeyOpt 3201: KeyRem (hundreds digit) is 2, QUORX4 accepts 0 or 1"},
      {{"--keyopt", "3031"},
       "quorix: KeyOpt 3031: KeyWgt (tens digit) is 3, QUORX4 accepts 0, 1 or 2"},
      {{"--keyopt", "3004"},
       "quorix: KeyOpt 3004: KeyRnd (units digit) is 4, QUORX4 accepts 1, 2 or 3"},
      {{"--keyopt", "2011"},
       "quorix: KeyOpt 2011: the thousands digit selects the generator, QUORX4 is 3"},
      {{"--keyopt", "13001"}, "quorix: KeyOpt 13001: an option word has four digits (0..9999)"},
      {{"--keyopt", "-3001"}, "quorix: KeyOpt -3001: an option word has four digits (0..9999)"},
      {{"--keyopt", "x"}, "quorix: --keyopt: not a whole number: 'x'"},
      {{"--keyrad", "1024"},
       "quorix: KeyRad 1024: KeyPia (units digit) is 4, QUORX4 accepts 0, 1, 2 or 3"},
      {{"--keyrad", "1032"},
       "quorix: KeyRad 1032: KeyMod (tens digit) is 3, QUORX4 accepts 1 or 2"},
      {{"--keyrad", "1322"},
       "quorix: KeyRad 1322: KeyUpd (hundreds digit) is 3, QUORX4 accepts 0, 1 or 2"},
      {{"--keyrad", "2022"},
       "quorix: KeyRad 2022: KeyZet (thousands digit) is 2, QUORX4 accepts 0 or 1"},
      {{"--generator", "peltra", "--keyrad", "4"},
       "quorix: KeyRad 4: KEYSIN (units digit) is 4, PELTRA accepts 0, 1, 2 or 3"},
      {{"--generator", "peltra", "--keyopt", "1101"},
       "quorix: KeyOpt 1101: PELTRA uses no hundreds digit, it must be 0"},
      {{"--generator", "dornav", "--keyopt", "2001"},
       "quorix: KeyOpt 2001: KEYWGT (tens digit) is 0, DORNAV accepts 1 or 2"},
      {{"--generator", "dornav", "--keyrad", "203"},
       "quorix: KeyRad 203: KEYFIN (hundreds digit) is 2, DORNAV accepts 0 or 1"},
      {{"--generator", "dornav", "--keyrad", "105"},
       "quorix: KeyRad 105: KEYBLO (units digit) is 5, DORNAV accepts 3 or 4"},
      {{"--generator", "qxlog4", "--keyrad", "1"},
       "quorix: KeyRad 1: QXLOG4 uses no units digit, it must be 0"},
      {{"--generator", "peltra", "--remove-soft"},
       "quorix: --remove-soft is an option of QUORX4, not of PELTRA"},
      {{"--remove-soft", "--keyopt", "3001"},
       "quorix: --remove-soft and --keyopt both set KeyRem: give one of them"},
      {{"--keyopt", "3102", "--seed", "5"},
       "quorix: --seed seeds marran (KeyRnd 1), but KeyOpt 3102 selects KeyRnd 2"},
      {{"--summary", "s.json", "--hepmc", "s.json"},
       "quorix: --hepmc and --summary name the same file"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("fort.16"));
    EXPECT_FALSE(exists("e.hepmc"));
    EXPECT_FALSE(exists("s.json"));
  }
}

// The named generator runs with its inputs built from the settings: its own
// input report in the reports, its option words in the summary, and for
// PELTRA the very events of a direct caller of the dispatcher given the
// angles in degrees of the transfer range QUORX4 generates.  QUORX4, PELTRA
// and DORNAV give the same cross-section within their errors and the 1 % by
// which their orders of QED corrections may differ; QXLOG4/5 return the
// normalized 1.
TEST(QuorixProgram, EveryGeneratorRunsFromTheCommandLine) {
  struct generator_case {
    const char* name;
    const char* report_line;  // a line of its input report
    const char* words;        // the summary's option words
  };
  const generator_case cases[] = {
      {"quorx4", "QUORX4", "KeyOpt 3101, KeyRad 1022"},
      {"Peltra", "PELTRA input", "KeyOpt 1001, KeyRad 0"},
      {"DORNAV", "DORNAV/QXALOG", "KeyOpt 2011, KeyRad 103"},
      {"qxlog4", "QXLOG4: INPUT PARAMETRES", "KeyOpt 4001, KeyRad 0"},
      {"QxLog5", "QXLOG5: INPUT PARAMETRES", "KeyOpt 5001, KeyRad 0"},
  };
  std::vector<double> cross_sections, errors;
  for (const generator_case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_result r =
        run_program({"--generator", c.name, "--events", "20000", "--seed", "7"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // DORNAV over its whole range, every photon fraction up to 1, is said
    // to be unstable.
    if (std::string_view(c.name) == "DORNAV")
      EXPECT_EQ(r.err.rfind("quorix: warning: the built-in settings: DORNAV's results may be off: every photon "
                            "fraction up to 1: rare huge weights",
                            0),
                0u)
          << r.err;
    else
      EXPECT_EQ(r.err, "");
    EXPECT_NE(read_file("fort.16").find(c.report_line), std::string::npos);
    EXPECT_NE(r.out.find(std::string("   option words      ") + c.words + "\n"), std::string::npos)
        << r.out;
    const size_t at = r.out.find("   cross-section     ");
    ASSERT_NE(at, std::string::npos);
    cross_sections.push_back(std::stod(r.out.substr(at + 21)));
    errors.push_back(std::stod(r.out.substr(r.out.find("+- ", at) + 3)));
  }
  for (size_t i = 1; i < 3; ++i)
    EXPECT_LT(std::abs(cross_sections[i] - cross_sections[0]),
              3 * std::hypot(errors[i], errors[0]) + 0.01 * cross_sections[0])
        << cases[i].name;
  EXPECT_EQ(cross_sections[3], 1.0);
  EXPECT_EQ(cross_sections[4], 1.0);

  // PELTRA's weighted events against the dispatcher called directly.
  constexpr int events = 300;
  ASSERT_EQ(
      run_program({"--generator", "peltra", "--weighted", "--events", "300", "--hepmc", "p.hepmc"})
          .status,
      0);
  std::shared_ptr<HepMC3::GenRunInfo> run;
  const auto read = read_events("p.hepmc", &run);
  ASSERT_EQ(read.size(), size_t{events});
  EXPECT_EQ(run_attribute(run, "generator"), "PELTRA");
  EXPECT_EQ(run_attribute(run, "KeyOpt"), "1011");
  std::vector<event_copy> made;
  capture_stdout([&] {
    quorix::glimit(50000);
    for (const char* command : {"ENERGY=91.187", "THETAMIN=0.024", "THETAMAX=0.058", "IRCUT=0.001"})
      quorix::quorixcommands(command);
    const double degrees = 180 / std::acos(-1.0);
    double xpar[100] = {EVENTCONTROL.ENERGY,
                        0.7 * EVENTCONTROL.THETAMIN * degrees,
                        2.0 * EVENTCONTROL.THETAMAX * degrees,
                        EVENTCONTROL.IRCUT,
                        1.0,
                        0.0};
    int32_t npar[100] = {1011, 0};
    quorix::quorix(-1, xpar, npar);
    for (int n = 1; n <= events; ++n) {
      quorix::quorix(0, xpar, npar);
      made.push_back(copy_momset());
    }
  });
  for (int n = 1; n <= events; ++n) {
    SCOPED_TRACE(n);
    const HepMC3::GenEvent& e = read[static_cast<size_t>(n - 1)];
    const event_copy& m = made[static_cast<size_t>(n - 1)];
    EXPECT_EQ(e.weight(), m.weight);
    // The angles pass through a cosine and back: the same events to
    // rounding, not bit for bit.
    ASSERT_EQ(e.particles().size(), m.photons.size() + (m.p2[3] != 0 ? 4 : 2));
    if (m.p2[3] != 0) {
      const HepMC3::FourVector& p2 = e.particles()[2]->momentum();
      const double read_p2[4] = {p2.px(), p2.py(), p2.pz(), p2.e()};
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(read_p2[k], m.p2[k], 1e-9);
    }
  }
}

// ------------------------------------------------------ balanced records

// Every event of the file, read back with HepMC3, conserves four-momentum
// to 1e-12 of the beam energy: QUORX4 keeping every photon (the default),
// unweighted and weighted, PELTRA and DORNAV.  With --remove-soft the run
// information says what is missing, and events miss it (up to 3e-3 of the
// beam energy).
TEST(QuorixProgram, EventRecordsBalanceFourMomentum) {
  struct balance_case {
    std::vector<std::string> args;
    double tolerance;  // in units of the beam energy
  };
  const std::vector<balance_case> runs = {
      {{"--events", "3000"}, 1e-12},
      {{"--events", "3000", "--weighted"}, 1e-12},
      {{"--events", "3000", "--keyrad", "1122"}, 1e-12},  // only the electron line radiates
      {{"--generator", "peltra", "--events", "3000", "--weighted"}, 1e-12},
      {{"--generator", "dornav", "--events", "3000"}, 1e-12},
  };
  for (const balance_case& c : runs) {
    std::vector<std::string> args = c.args;
    SCOPED_TRACE(args[1]);
    args.insert(args.end(), {"--hepmc", "b.hepmc", "--hepmc-rejected"});
    const program_result r = run_program(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::shared_ptr<HepMC3::GenRunInfo> run;
    const auto read = read_events("b.hepmc", &run);
    ASSERT_EQ(read.size(), 3000u);
    if (args[0] == "--events") {
      EXPECT_EQ(run_attribute(run, "soft_photons").rfind("kept (KeyRem 1)", 0), 0u);
    }
    int with_photons = 0;
    for (const HepMC3::GenEvent& e : read) {
      const auto& particles = e.particles();
      if (particles.size() == 2) continue;  // an attempt with its beams only
      HepMC3::FourVector balance;
      for (const auto& p : particles) {
        if (p->status() == 4) balance -= p->momentum();
        if (p->status() == 1) balance += p->momentum();
        with_photons += p->pid() == 22;
      }
      const double beam = particles[0]->momentum().e();
      for (const double component : {balance.px(), balance.py(), balance.pz(), balance.e()})
        ASSERT_LE(std::abs(component), c.tolerance * beam) << e.event_number();
    }
    EXPECT_GT(with_photons, 1000);
  }

  ASSERT_EQ(run_program({"--events", "3000", "--remove-soft", "--hepmc", "b.hepmc"}).status, 0);
  std::shared_ptr<HepMC3::GenRunInfo> run;
  const auto read = read_events("b.hepmc", &run);
  EXPECT_EQ(run_attribute(run, "KeyOpt"), "3001");
  EXPECT_EQ(run_attribute(run, "soft_photons"),
            "removed below IRCUT*ENERGY/2 (KeyRem 0): a final state misses the four-momentum of "
            "the photons removed from it");
  int missing = 0;
  for (const HepMC3::GenEvent& e : read) {
    HepMC3::FourVector balance;
    for (const auto& p : e.particles()) {
      if (p->status() == 1) balance += p->momentum();
      if (p->status() == 4) balance -= p->momentum();
    }
    missing += std::abs(balance.e()) > 1e-9;
  }
  EXPECT_GT(missing, 300);
}

// The rare event whose hard photon leaves its fermion at a wide angle (the
// 45210th of seed 7, a 1.74 GeV photon against a transfer of 1.05 GeV**2)
// balances too: in its line's frame the photon is 150 times the root of the
// transfer, which a boost taken from the difference of its components would
// turn into 2.4e-12 of the beam energy.
TEST(QuorixProgram, HardWideAnglePhotonEventBalances) {
  const program_result r = run_program({"--seed", "7", "--events", "45210", "--hepmc", "h.hepmc"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto read = read_events("h.hepmc", nullptr);
  ASSERT_EQ(read.size(), 45210u);
  const HepMC3::GenEvent& e = read.back();
  HepMC3::FourVector balance;
  int photons = 0;
  for (const auto& p : e.particles()) {
    if (p->status() == 4) balance -= p->momentum();
    if (p->status() == 1) balance += p->momentum();
    photons += p->pid() == 22;
  }
  ASSERT_EQ(photons, 1);
  const double beam = e.particles()[0]->momentum().e();
  for (const double component : {balance.px(), balance.py(), balance.pz(), balance.e()})
    EXPECT_LE(std::abs(component), 1e-12 * beam);
}

// ------------------------------------------------------------ run as data

// The value of a top-level field of a summary as compact JSON text, empty
// when it is not there.
std::string json_field(const std::string& json, const std::string& name) {
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json);
  return document.contains(name) ? document[name].dump() : "";
}
double json_number(const std::string& json, const std::string& name) {
  return std::stod(json_field(json, name));
}
// The fill count of the first histogram in the store file's index.
long long first_histogram_count(const std::string& path) {
  std::istringstream lines(read_file(path));
  std::string header, index;
  std::getline(lines, header);
  std::getline(lines, index);
  std::istringstream fields(index);
  long long id = 0, start = 0, count = 0;
  fields >> id >> start >> count;
  return count;
}

// K jobs with different seeds, merged, are one run: the counts and sums
// exactly those of the parts, the cross-section combined by attempts, in
// agreement with one long run of the same size within the errors, whose
// error it matches; their histogram files add up.  Jobs that are not parts
// of one run are refused and nothing is written.
TEST(QuorixProgram, MergedJobsAreOneRun) {
  constexpr int jobs = 4;
  std::vector<std::string> parts;
  std::vector<std::string> merge_args = {"merge", "m.json"};
  for (int k = 1; k <= jobs; ++k) {
    const std::string n = std::to_string(k);
    const program_result r = run_program(
        {"--weighted", "--events", "4000", "--seed", std::to_string(100 + k), "--summary",
         "j" + n + ".json", "--histograms", "j" + n + ".hist", "--report", "r" + n + ".txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    parts.push_back(read_file("j" + n + ".json"));
    merge_args.push_back("j" + n + ".json");
  }
  const program_result one_run =
      run_program({"--weighted", "--events", "16000", "--seed", "7", "--summary", "long.json"});
  ASSERT_EQ(one_run.status, 0);
  const std::string whole = read_file("long.json");
  EXPECT_EQ(json_field(whole, "generator"), "\"QUORX4\"");
  EXPECT_EQ(json_field(whole, "KeyOpt"), "3111");
  EXPECT_EQ(json_field(whole, "seed"), "7");
  EXPECT_EQ(json_field(whole, "version"), "\"" QUORIX_VERSION "\"");

  merge_args.insert(merge_args.end(), {"--histograms", "m.hist"});
  const program_result merged = run_program(merge_args);
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  const std::string m = read_file("m.json");
  EXPECT_EQ(json_field(m, "jobs"), "4");
  EXPECT_EQ(json_field(m, "seeds"), "[101,102,103,104]");
  double sum = 0, sum2 = 0, weighted = 0, squares = 0;
  long long events = 0, attempts = 0, filled = 0;
  for (int k = 0; k < jobs; ++k) {
    const std::string& p = parts[static_cast<size_t>(k)];
    events += std::stoll(json_field(p, "events"));
    const double n = json_number(p, "attempts");
    attempts += std::stoll(json_field(p, "attempts"));
    sum += json_number(p, "sum_weights");
    sum2 += json_number(p, "sum_squared_weights");
    weighted += n * json_number(p, "cross_section_nb");
    squares += (n * json_number(p, "error_nb")) * (n * json_number(p, "error_nb"));
    filled += first_histogram_count("j" + std::to_string(k + 1) + ".hist");
  }
  EXPECT_EQ(std::stoll(json_field(m, "events")), events);
  EXPECT_EQ(std::stoll(json_field(m, "attempts")), attempts);
  EXPECT_EQ(json_number(m, "sum_weights"), sum);
  EXPECT_EQ(json_number(m, "sum_squared_weights"), sum2);
  EXPECT_EQ(json_number(m, "cross_section_nb"), weighted / static_cast<double>(attempts));
  EXPECT_EQ(json_number(m, "error_nb"), std::sqrt(squares) / static_cast<double>(attempts));
  EXPECT_EQ(first_histogram_count("m.hist"), filled);

  const double xm = json_number(m, "cross_section_nb"), dm = json_number(m, "error_nb");
  const double xl = json_number(whole, "cross_section_nb"), dl = json_number(whole, "error_nb");
  EXPECT_LT(std::abs(xm - xl), 3 * std::sqrt(dm * dm + dl * dl));
  EXPECT_NEAR(dm / dl, 1.0, 0.2);

  // Not parts of one run.
  write_text("other.cmd", "ENERGY=91.187\nTHETAMIN=0.025\nTHETAMAX=0.058\nIRCUT=0.001\n");
  ASSERT_EQ(run_program({"--cmd", "other.cmd", "--weighted", "--events", "100", "--seed", "5",
                         "--summary", "angle.json"})
                .status,
            0);
  ASSERT_EQ(run_program({"--events", "100", "--seed", "6", "--summary", "unweighted.json"}).status,
            0);
  ASSERT_EQ(run_program({"--generator", "peltra", "--weighted", "--events", "100", "--seed", "8",
                         "--summary", "peltra.json"})
                .status,
            0);
  ASSERT_EQ(run_program({"--weighted", "--events", "4000", "--seed", "9", "--summary",
                         "nohist.json"})
                .status,
            0);
  write_text("bad.json", "{\"program\": \"quorix\", \"version\": \"0\"}\n");
  // A job whose histogram file the store cannot read.
  std::string broken = parts[1];
  broken.replace(broken.find("\"j2.hist\""), 9, "\"broken.hist\"");
  write_text("broken.json", broken);
  write_text("broken.hist", "not a store file\n");
  const std::vector<error_case> refused = {
      {{"j1.json", "j1.json"},
       "quorix merge: the jobs j1.json and j1.json share the seed 101: their events are the same"},
      {{"j1.json", "angle.json"},
       "quorix merge: the jobs differ in THETAMIN: j1.json has 0.024000000208616257, angle.json "
       "has 0.02500000037252903"},
      {{"j1.json", "unweighted.json"},
       "quorix merge: the jobs differ in KeyOpt: j1.json has 3111, unweighted.json has 3101"},
      {{"j1.json", "peltra.json"},
       "quorix merge: the jobs differ in generator: j1.json has QUORX4, peltra.json has PELTRA"},
      {{"j1.json", "bad.json"},
       "quorix merge: cannot use the job bad.json: no field \"generator\""},
      {{"j1.json", "missing.json"},
       "quorix merge: cannot use the job missing.json: cannot read it"},
      {{"j1.json", "long.json"},
       "quorix merge: the jobs differ in run.events: j1.json has 4000, long.json has 16000"},
      {{"j1.json", "nohist.json", "--histograms", "x.hist"},
       "quorix merge: the job nohist.json wrote no histogram file (--histograms)"},
      {{"j1.json", "broken.json", "--histograms", "x.hist"},
       "quorix merge: the histogram store stopped (its message is above)"},
      {{"j1.json", "j2.json", "--histograms", "out.json"},
       "quorix merge: OUT.json and --histograms name the same file"},
      {{"j1.json", "--bogus"},
       "quorix merge: unknown option --bogus (usage: quorix merge OUT.json JOB.json... "
       "[--histograms FILE] [--distributions FILE] [--yoda FILE] [--jobs N] [--incomplete])"},
      {{},
       "quorix merge: usage: quorix merge OUT.json JOB.json... [--histograms FILE] [--distributions FILE] "
       "[--yoda FILE] [--jobs N] [--incomplete]"},
  };
  for (const error_case& c : refused) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"merge", "out.json"};
    if (c.args.empty()) args.pop_back();
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_FALSE(exists("out.json"));
    EXPECT_FALSE(exists("x.hist"));
  }
}
