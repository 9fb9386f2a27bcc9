// The run card and the run plan, through the program run as a child: a card
// runs the same events as the options that say the same, options override
// its keys, every bad card is one line naming file, line and key, a summary
// replays its run, batch tasks get their seeds and names; and without a card
// every output is byte for byte what the program wrote before the card
// existed (tests/tools/data/reference, scripts/record_reference_outputs.sh).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/program.h"
#include "tools/card.h"

namespace {

namespace fs = std::filesystem;
using quorix::testing::program_result;
using quorix::testing::read_file;
using quorix::testing::run_program;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

nlohmann::json summary(const std::string& path) { return nlohmann::json::parse(read_file(path)); }

// The events of a HepMC3 file without its header (the run information names
// where the settings came from).
std::string event_lines(const std::string& path) {
  const std::string text = read_file(path);
  const size_t first = text.find("\nE ");
  return first == std::string::npos ? "" : text.substr(first);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Every reference case run again in a directory of its own: standard
// output, the report, the event file and the histogram file are the same
// bytes; the summary holds the same keys and values, and the run record
// besides.
TEST(RunCard, WithoutACardEveryOutputIsAsRecorded) {
  const fs::path reference = fs::path(__FILE__).parent_path() / "data" / "reference";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(reference)) {
    const fs::path dir = entry.path();
    SCOPED_TRACE(dir.filename().string());
    const fs::path work = fs::current_path() / ("ref_" + dir.filename().string());
    fs::create_directory(work);
    if (exists((dir / "quorix.cmd").string())) fs::copy_file(dir / "quorix.cmd", work / "quorix.cmd");
    std::vector<std::string> args = words(read_file((dir / "options").string()));
    for (const char* a : {"--hepmc", "events.hepmc", "--summary", "summary.json", "--histograms", "store.hist"})
      args.push_back(a);
    const fs::path back = fs::current_path();
    fs::current_path(work);
    const program_result r = run_program(args);
    fs::current_path(back);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file((dir / "stdout.txt").string()));
    for (const char* f : {"fort.16", "events.hepmc", "store.hist"})
      EXPECT_EQ(read_file((work / f).string()), read_file((dir / f).string())) << f;
    nlohmann::json now = summary((work / "summary.json").string());
    ASSERT_TRUE(now.contains("run"));
    now.erase("run");
    EXPECT_EQ(now["complete"], true);
    now.erase("complete");
    EXPECT_EQ(now, summary((dir / "summary.json").string()));
    ++cases;
  }
  EXPECT_GE(cases, 7);
}

// The same run from a card and from options: the same events and results.
// The card's settings are double precision; values a float holds exactly
// make the command file's single-precision reading the same numbers.
TEST(RunCard, CardRunsTheSameEventsAsTheOptions) {
  write_text("exact.cmd", "ENERGY=91.1875\nTHETAMIN=0.0234375\nTHETAMAX=0.05859375\nIRCUT=.001953125\n");
  write_text("run.toml",
             "generator = \"QUORX4\"\nevents = 600\nseed = 12345\nweighted = true\n"
             "[settings]\nenergy_gev = 91.1875\ntheta_mrad = [23.4375, 58.59375]\nir_cut = 0.001953125\n"
             "[selection]\nkinds = [\"bare\", \"calo\"]\ntheta_mrad = [30, 50]\nzmin = [0.1, 0.5]\n"
             "cone_mrad = 12\n"
             "[output]\nevents = \"card.hepmc\"\nsummary = \"card.json\"\nreport = \"card.16\"\n");
  const program_result card = run_program({"--card", "run.toml"});
  ASSERT_EQ(card.status, 0) << card.err;
  const program_result options = run_program(
      {"--cmd", "exact.cmd", "--events", "600", "--seed", "12345", "--weighted", "--select", "bare", "--select",
       "calo", "--theta", "0.03:0.05", "--zmin", "0.1,0.5", "--cone", "0.012", "--hepmc", "options.hepmc",
       "--summary", "options.json", "--report", "options.16"});
  ASSERT_EQ(options.status, 0) << options.err;
  EXPECT_EQ(event_lines("card.hepmc"), event_lines("options.hepmc"));
  EXPECT_EQ(read_file("card.16"), read_file("options.16"));
  nlohmann::json a = summary("card.json"), b = summary("options.json");
  EXPECT_EQ(a["cross_section_nb"], b["cross_section_nb"]);
  EXPECT_EQ(a["selections"], b["selections"]);
  EXPECT_EQ(a["sum_weights"], b["sum_weights"]);
  EXPECT_EQ(a["settings"], b["settings"]);
  // The records differ only in where the settings came from and the names.
  a["run"].erase("output");
  b["run"].erase("output");
  b["run"]["settings"].erase("source");
  EXPECT_EQ(a["run"], b["run"]);
  EXPECT_NE(card.out.find("   run card          run.toml\n"), std::string::npos);
}

// An option on the command line wins over the card's key; the summary's
// run record is the run as it ran.
TEST(RunCard, OptionsOverrideTheCard) {
  write_text("run.toml", "events = 500\nseed = 3\n[output]\nsummary = \"card.json\"\n");
  const program_result r = run_program({"--card", "run.toml", "--events", "40", "--seed", "4", "--summary", "cli.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(exists("card.json"));
  const nlohmann::json s = summary("cli.json");
  EXPECT_EQ(s["events"], 40);
  EXPECT_EQ(s["seed"], 4);
  EXPECT_EQ(s["run"]["events"], 40);
  EXPECT_EQ(s["run"]["seed"], 4);
  EXPECT_EQ(s["run"]["output"]["summary"], "cli.json");
  EXPECT_EQ(s["run"]["generator"], "QUORX4");
  EXPECT_EQ(s["run"]["keys"]["KeyOpt"], 3101);
}

// Every bad card: one line naming the file, the line and the key, status 2,
// nothing written.
TEST(RunCard, BadCardsAreOneLineAndWriteNothing) {
  const struct {
    std::string card, message;
  } cases[] = {
      {"evnets = 5\n", "quorix: bad.toml:1: evnets: unknown key (a card holds generator, events, seed, weighted, "
                       "remove_soft, theory_spread and the tables settings, keys, selection, generation, output, "
                       "batch, beams, selections)"},
      {"events = \"many\"\n", "quorix: bad.toml:1: events: must be a whole number, not text"},
      {"events = 0\n", "quorix: bad.toml:1: events: must be between 1 and 2147483647, not 0"},
      {"seed = 942438978\n", "quorix: bad.toml:1: seed: must be between 0 and 942438977, not 942438978"},
      {"weighted = 1\n", "quorix: bad.toml:1: weighted: must be true or false, not a whole number"},
      {"events = 5\nevents = 6\n",
       "quorix: bad.toml:2: Error while parsing key-value pair: cannot redefine existing integer 'events'"},
      {"events = [5\n", "quorix: bad.toml:2: Error while parsing array: expected comma or closing ']', saw '['"},
      {"generator = \"BHLUMX\"\n",
       "quorix: bad.toml:1: generator: unknown generator BHLUMX (QUORX4, PELTRA, DORNAV, QXLOG4 or QXLOG5)"},
      {"[settings]\nenergy_gev = -91\n", "quorix: bad.toml:2: settings.energy_gev: must be above 0 (GeV)"},
      {"[settings]\ntheta_rad = [0.05, 0.02]\n", "quorix: bad.toml:2: settings.theta_rad: needs 0 < THETAMIN < THETAMAX"},
      {"[settings]\ntheta_rad = [0.02]\n", "quorix: bad.toml:2: settings.theta_rad: must be a pair [min, max]"},
      {"[settings]\nir_cut = nan\n", "quorix: bad.toml:2: settings.ir_cut: must be a finite number"},
      {"[settings]\ncolour = 3\n",
       "quorix: bad.toml:2: settings.colour: unknown key ([settings] holds energy_gev, theta_rad or theta_mrad, "
       "ir_cut, events_to_print, or command_file and allow_unknown_names)"},
      {"[selection]\nkinds = [\"bare\"]\ntheta_rad = [0.03, 0.05]\ntheta_mrad = [30, 50]\n",
       "quorix: bad.toml:3: selection.theta_rad: is given twice (selection.theta_rad and selection.theta_mrad)"},
      {"[selection]\nkinds = [\"box\"]\n", "quorix: bad.toml:2: selection.kinds: unknown selection 'box' (bare or calo)"},
      {"[selection]\nkinds = [\"bare\"]\nzmin = [0.5, 1.0]\n", "quorix: bad.toml:3: selection.zmin: values need 0 <= Z < 1"},
      {"[selection]\nzmin = [0.5]\n", "quorix: bad.toml:2: selection.zmin needs selection.kinds"},
      {"[selection]\nkinds = [\"bare\"]\ncone_rad = 0.01\n", "quorix: bad.toml:3: selection.cone_rad is a setting of calo selections"},
      {"[generation]\ntheta_rad = [0, 0.1]\n", "quorix: bad.toml:2: generation.theta_rad: needs 0 < min < max < pi rad"},
      {"[keys]\nKeyWgt = 3\n",
       "quorix: KeyOpt 3131: KeyWgt (tens digit) is 3, QUORX4 accepts 0, 1 or 2"},
      {"[keys]\nKEYBLO = 3\n", "quorix: bad.toml:2: keys.KEYBLO: KEYBLO is not an option digit of QUORX4"},
      {"[keys]\nKeyZZZ = 3\n",
       "quorix: bad.toml:2: keys.KeyZZZ: unknown key ([keys] holds KeyOpt, KeyRad or the name of one of their "
       "digits, such as KeyWgt or KeyPia)"},
      {"[output]\nsummary = \"job.{task}.json\"\n",
       "quorix: bad.toml:2: output.summary job.{task}.json names a task, but no task is given (--task N)"},
      {"[output]\nsummary = 3\n", "quorix: bad.toml:2: output.summary: must be text, not a whole number"},
      {"[batch]\ntasks = 4\ntask = 5\n", "quorix: bad.toml:3: batch.task is task 5, the batch has tasks 1 to 4"},
      {"settings = 3\n", "quorix: bad.toml:1: settings: must be a table ([settings])"},
      {"[settings]\ncommand_file = \"quorix.cmd\"\nenergy_gev = 91\n",
       "quorix: bad.toml:2: settings.command_file: the card gives its settings itself; a command file cannot give "
       "them too"},
      {std::string(200, '[') + "\n", "quorix: bad.toml: nested deeper than 64 levels"},
  };
  write_text("fort.16", "kept\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    write_text("bad.toml", c.card + "[output]\nsummary = \"s.json\"\nevents = \"e.hepmc\"\n");
    // The output table ends the card, so that the case's own key is read.
    if (c.card.find("[output]") != std::string::npos) write_text("bad.toml", c.card);
    const program_result r = run_program({"--card", "bad.toml", "--events", "20"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("s.json"));
    EXPECT_FALSE(exists("e.hepmc"));
    EXPECT_EQ(read_file("fort.16"), "kept\n");
  }
  // An option of one value given twice is refused; --select repeats.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--events", "5", "--events=6"}, {"--seed", "1", "--seed", "2"},
        {"--summary", "a.json", "--summary", "b.json"}, {"--card", "a.toml", "--card", "b.toml"}}) {
    const program_result twice = run_program(args);
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "quorix: " + args[0] + " is given twice (it takes one value)\n");
  }
  ::mkfifo("card.fifo", 0644);
  const program_result fifo = run_program({"--card", "card.fifo"});
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.err, "quorix: cannot read the run card card.fifo: not a regular file\n");
  const program_result missing = run_program({"--card", "none.toml"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quorix: cannot read the run card none.toml\n");
}

// quorix card --print shows the whole run as a card; that card and the
// summary of the run both run it again, event for event.
TEST(RunCard, PrintedCardAndSummaryReplayTheRun) {
  write_text("run.toml",
             "seed = 77\nweighted = true\n[selection]\nkinds = [\"calo\"]\nnarrow_mrad = [24, 50]\n"
             "[output]\nevents = \"a.hepmc\"\nsummary = \"a.json\"\nreport = \"a.16\"\n");
  const program_result printed = run_program({"card", "--print", "--card", "run.toml", "--events", "300"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const quorix::tools::card_result back = quorix::tools::read_card_text(printed.out, "printed.toml");
  ASSERT_EQ(back.status, 0) << back.error << "\n" << printed.out;
  EXPECT_EQ(back.request.events, 300);
  EXPECT_EQ(back.request.seed, 77);
  ASSERT_TRUE(back.request.narrow.has_value());
  // The narrow side starts at THETAMIN as the command file reads it.
  EXPECT_EQ(back.request.narrow->min, 0.024);
  write_text("printed.toml", printed.out);

  ASSERT_EQ(run_program({"--card", "run.toml", "--events", "300"}).status, 0);
  const program_result again = run_program(
      {"--card", "printed.toml", "--hepmc", "b.hepmc", "--summary", "b.json", "--report", "b.16"});
  ASSERT_EQ(again.status, 0) << again.err;
  const program_result replay = run_program(
      {"--card", "a.json", "--hepmc", "c.hepmc", "--summary", "c.json", "--report", "c.16"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  const nlohmann::json a = summary("a.json");
  for (const char* name : {"b", "c"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(event_lines(std::string(name) + ".hepmc"), event_lines("a.hepmc"));
    const nlohmann::json s = summary(std::string(name) + ".json");
    EXPECT_EQ(s["cross_section_nb"], a["cross_section_nb"]);
    EXPECT_EQ(s["selections"], a["selections"]);
  }
  // A run with its soft photons removed replays as well (KeyOpt holds it).
  ASSERT_EQ(run_program({"--remove-soft", "--events", "50", "--summary", "soft.json", "--hepmc", "s1.hepmc"}).status, 0);
  const program_result soft = run_program({"--card", "soft.json", "--summary", "soft2.json", "--hepmc", "s2.hepmc"});
  ASSERT_EQ(soft.status, 0) << soft.err;
  EXPECT_EQ(event_lines("s2.hepmc"), event_lines("s1.hepmc"));
  EXPECT_EQ(summary("soft2.json")["KeyOpt"], 3001);
  // Replaying onto the summary it reads is refused.
  const program_result onto = run_program({"--card", "a.json"});
  EXPECT_EQ(onto.status, 1);
  EXPECT_EQ(onto.err, "quorix: the summary file a.json is the run card\n");
}

// A batch task: seed = the card's seed + task, "{task}" in the names, or the
// task number before a name's extension.
TEST(RunCard, TasksGetTheirSeedsAndNames) {
  write_text("run.toml",
             "events = 30\nseed = 100\n[output]\nsummary = \"job.{task}.json\"\nhistograms = \"store.hist\"\n"
             "[batch]\ntasks = 4\n");
  const program_result r = run_program({"--card", "run.toml", "--task", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(exists("job.3.json"));
  EXPECT_TRUE(exists("store.3.hist"));
  const nlohmann::json s = summary("job.3.json");
  EXPECT_EQ(s["seed"], 103);
  EXPECT_EQ(s["histograms"], "store.3.hist");
  EXPECT_EQ(s["run"]["seed"], 100);
  EXPECT_EQ(s["run"]["batch"]["task"], 3);
  EXPECT_NE(r.out.find("   seed              103 (seed + task)\n"), std::string::npos);
  const program_result high = run_program({"--card", "run.toml", "--task", "5"});
  EXPECT_EQ(high.status, 2);
  EXPECT_EQ(high.err, "quorix: --task is task 5, the batch has tasks 1 to 4\n");
}

// The command file's EVENTS count when nothing else gives the number of
// events, and the statements its reader passes over are told on standard
// error with file and line.
TEST(RunCard, CommandFileEventsAndUntakenStatements) {
  write_text("my.cmd", "ENERGY=91.187\nTHETAMIN=0.024;THETAMAX=0.058\nTHETAMAX=0.058\nIRCUT=0.001\n"
                       "EVENTS=25\nCOLOUR=3\n/ a comment\n");
  const program_result r = run_program({"--cmd", "my.cmd", "--summary", "s.json", "--allow-unknown-names"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(summary("s.json")["events"], 25);
  EXPECT_NE(r.out.find("   events            25 (EVENTS of my.cmd)\n"), std::string::npos);
  EXPECT_EQ(r.err,
            "quorix: my.cmd:2: THETAMAX=0.058: only the first setting of a line is read\n"
            "quorix: my.cmd:6: COLOUR=3: not a setting (RUNNUMBER, EVENTS, EVENTSTOPRINT, ENERGY, THETAMIN, "
            "THETAMAX, IRCUT)\n");
  const program_result given =
      run_program({"--cmd", "my.cmd", "--events", "12", "--summary", "t.json", "--allow-unknown-names"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(summary("t.json")["events"], 12);
  EXPECT_NE(given.err.find("quorix: --events gives the number of events, 12; EVENTS=25 of my.cmd is not used\n"),
            std::string::npos);
  write_text("zero.cmd", "EVENTS=0\n");
  const program_result zero = run_program({"--cmd", "zero.cmd"});
  EXPECT_EQ(zero.status, 1);
  EXPECT_NE(zero.err.find("quorix: zero.cmd gives no usable settings"), std::string::npos);
}

// A value the command file's reader would take only in part, or a name it
// does not know, is refused with the file and line before anything runs; the
// library's host path reads such files as it always has.
TEST(RunCard, CommandFileValuesReadOnlyInPartAreRefused) {
  const struct {
    std::string line, message;
  } cases[] = {
      {"ENERGY=91,187", "quorix: bad.cmd:2: ENERGY=91,187: 91,187 is not a number the reader takes whole"},
      {"ENERGY = 10.0 GeV", "quorix: bad.cmd:2: ENERGY=10.0GeV: 10.0GeV is not a number the reader takes whole"},
      {"IRCUT=1e-3x", "quorix: bad.cmd:2: IRCUT=1e-3x: 1e-3x is not a number the reader takes whole"},
      {"IRCUT=1e", "quorix: bad.cmd:2: IRCUT=1e: 1e is not a number the reader takes whole"},
      {"ENERGY=91.18700000001",
       "quorix: bad.cmd:2: ENERGY=91.18700000001: the value has more than 10 characters, which the reader does not "
       "take"},
      {"ENERGI=91.187",
       "quorix: bad.cmd:2: ENERGI=91.187: ENERGI is not a setting (RUNNUMBER, EVENTS, EVENTSTOPRINT, ENERGY, "
       "THETAMIN, THETAMAX, IRCUT)"},
      {"FOO=1;ENERGY=91.187",
       "quorix: bad.cmd:2: FOO=1: FOO is not a setting (RUNNUMBER, EVENTS, EVENTSTOPRINT, ENERGY, THETAMIN, "
       "THETAMAX, IRCUT)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write_text("bad.cmd", "THETAMIN=0.024\n" + c.line + "\nTHETAMAX=0.058\nIRCUT=0.001\n");
    const program_result r = run_program({"--cmd", "bad.cmd", "--events", "5", "--summary", "s.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("s.json"));
  }
  // Values the reader takes whole, with exponents in E or D and signs.
  write_text("good.cmd", "ENERGY=+9.1187E1\nTHETAMIN=24D-3\nTHETAMAX=.058\nIRCUT=1.e-3\nEVENTS=5\n");
  const program_result good = run_program({"--cmd", "good.cmd"});
  EXPECT_EQ(good.status, 0) << good.err;
}

}  // namespace

namespace {

// SIGINT, SIGTERM or SIGHUP end a run at the next event boundary: status 4,
// one line saying so, the event file whole with the events made, the
// summary with those events and "complete": false, the report's windows.
TEST(RunCard, InterruptedRunsCloseTheirOutputsWhole) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::remove("i.hepmc");
    const std::string summary_name = "i" + std::to_string(signal) + ".json";
    const std::string seed = std::to_string(signal);
    const program_result r = quorix::testing::interrupt_program(
        {"--events", "100000000", "--weighted", "--seed", seed, "--hepmc", "i.hepmc", "--hepmc-rejected",
         "--summary", summary_name, "--report", "i.16"},
        signal);
    EXPECT_EQ(r.status, 4);
    const nlohmann::json s = summary(summary_name);
    EXPECT_EQ(s["complete"], false);
    const int64_t events = s["events"];
    EXPECT_GT(events, 0);
    EXPECT_LT(events, 100000000);
    EXPECT_GE(s["attempts"].get<int64_t>(), events);
    EXPECT_NE(r.err.find(" events: the outputs hold those events (the summary says \"complete\": false)\n"),
              std::string::npos);
    const std::string file = read_file("i.hepmc");
    EXPECT_TRUE(file.ends_with("HepMC::Asciiv3-END_EVENT_LISTING\n\n"));
    size_t count = 0;
    for (size_t at = file.find("\nE "); at != std::string::npos; at = file.find("\nE ", at + 1)) ++count;
    EXPECT_EQ(static_cast<int64_t>(count), events);
    EXPECT_NE(read_file("i.16").find("XSECMC"), std::string::npos);
  }
  // Interrupted jobs are merged only when asked, and the merge says so.
  const std::string first = "i" + std::to_string(SIGINT) + ".json", second = "i" + std::to_string(SIGTERM) + ".json";
  const program_result refused = run_program({"merge", "m.json", first, second});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "quorix merge: the job " + first +
                             " was interrupted before all its events (\"complete\": false): run it again, or give "
                             "--incomplete to merge the events it made\n");
  EXPECT_FALSE(exists("m.json"));
  const program_result taken = run_program({"merge", "m.json", first, second, "--incomplete"});
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_NE(taken.out.find("   incomplete jobs   2 (interrupted; their events as made)\n"), std::string::npos);
  EXPECT_EQ(summary("m.json")["complete"], false);
}

}  // namespace
