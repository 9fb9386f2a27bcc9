// quorix merge run as a child process: bad jobs refused in one line with
// nothing written, sums checked for overflow, histogram files found beside
// their summaries, the outputs checked by file identity and written whole,
// links followed, the run records compared, --jobs counted, named
// selections, their theory spread and the beams compared and added up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/program.h"
#include "tools/summary.h"

namespace {

using nlohmann::ordered_json;
using quorix::testing::program_result;
using quorix::testing::read_file;
using quorix::testing::run_program;

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
bool exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}
// Files of the working directory whose names hold ".part-": temporaries left.
std::vector<std::string> leftovers(const std::string& dir = ".") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".part-") != std::string::npos)
      names.push_back(entry.path().string());
  return names;
}

// Two short weighted jobs with histogram files, j1.json and j2.json, made
// once per test.
class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"1", "2"}) {
      const program_result r =
          run_program({"--weighted", "--events", "300", "--seed", n, "--summary",
                       std::string("j") + n + ".json", "--histograms",
                       std::string("j") + n + ".hist", "--report", std::string("r") + n + ".txt"});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    job = read_file("j2.json");
  }
  // j2's summary with one change, as a new job file.
  std::string edited(const std::string& name, void (*change)(ordered_json&)) {
    ordered_json d = ordered_json::parse(job);
    change(d);
    write_text(name, d.dump(2) + "\n");
    return name;
  }
  std::string job;
};

struct bad_job {
  std::string text, message;
};

// The text of j2.json with the first value of a key replaced.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
  const std::string name = "\"" + key + "\": ";
  const size_t at = text.find(name) + name.size();
  return text.replace(at, text.find_first_of(",\n", at) - at, value);
}

// A bad job is one line naming the job and the key or byte, status 1; OUT is
// not created, an existing OUT is left as it was, no temporary stays.
TEST_F(Merge, BadJobsAreRefusedInOneLine) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string repeated = job;
  repeated.insert(repeated.find("\"attempts\""), "\"events\": 3, ");
  const std::string prefix = "quorix merge: cannot use the job bad.json: ";
  const std::vector<bad_job> cases = {
      {replaced(job, "version", "\"0.\\uZZZZ\""),
       "not valid JSON at byte 44: syntax error while parsing value - invalid string: '\\u' must "
       "be followed by 4 hex digits; last read: '\"0.\\uZ'"},
      {replaced(job, "sum_weights", "NaN"),
       "not valid JSON at byte 0: syntax error while parsing value - invalid literal; last read: "
       "'\"sum_weights\": N'"},
      {replaced(job, "sum_weights", "Infinity"),
       "not valid JSON at byte 0: syntax error while parsing value - invalid literal; last read: "
       "'\"sum_weights\": I'"},
      {replaced(job, "sum_weights", "1e999"),
       "field \"sum_weights\" is not a finite number (1e999)"},
      {replaced(job, "events", "9223372036854775808"),
       "field \"events\" does not fit in 64 bits (9223372036854775808)"},
      {replaced(job, "attempts", "-300"), "field \"attempts\" is negative (-300)"},
      {replaced(job, "attempts", "299"), "field \"attempts\" is 299, fewer than the 300 events"},
      {repeated, "field \"events\" appears twice"},
      {job.substr(0, 200), "not valid JSON at byte 201: "},
      {"[" + job + "]", "not a JSON object"},
      {"", "the file is empty"},
      {"{\"program\": " + deep + "}", "nested deeper than 64 levels at byte 76"},
  };
  write_text("keep.json", "an earlier result\n");
  for (const bad_job& c : cases) {
    SCOPED_TRACE(c.message);
    write_text("bad.json", c.text);
    for (const std::string out : {"out.json", "keep.json"}) {
      const program_result r = run_program({"merge", out, "j1.json", "bad.json"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      if (c.message.find("at byte 0:") != std::string::npos) {
        // The byte depends on the job's text; the rest is exact.
        const std::string tail = c.message.substr(c.message.find(':') + 1);
        EXPECT_TRUE(r.err.starts_with(prefix + "not valid JSON at byte ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(tail + "\n")) << r.err;
      } else if (c.message.ends_with(": ")) {
        EXPECT_TRUE(r.err.starts_with(prefix + c.message)) << r.err;
      } else {
        EXPECT_EQ(r.err, prefix + c.message + "\n");
      }
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
      EXPECT_FALSE(exists("out.json"));
      EXPECT_EQ(read_file("keep.json"), "an earlier result\n");
      EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
  }
  // A FIFO given as a job would block its open: refused.
  ::mkfifo("job.fifo", 0644);
  const program_result fifo = run_program({"merge", "out.json", "j1.json", "job.fifo"});
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.err, "quorix merge: cannot use the job job.fifo: it is not a regular file\n");
}

// Sums that do not fit: the counts beyond int64, the weights beyond the
// largest double.  Nothing is written.
TEST_F(Merge, SumsThatOverflowAreRefused) {
  // j1 and a copy of j2 whose counts and sums are near the limits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {edited("big_events.json",
              [](ordered_json& d) { d["events"] = d["attempts"] = INT64_MAX - 100; }),
       "quorix merge: the jobs' events add up to more than 64 bits hold"},
      {edited("big_attempts.json", [](ordered_json& d) { d["attempts"] = INT64_MAX - 100; }),
       "quorix merge: the jobs' attempts add up to more than 64 bits hold"},
      {edited("big_weights.json", [](ordered_json& d) { d["sum_weights"] = 1.7e308; }),
       "quorix merge: the jobs' sums of weights add up to a number that is not finite"},
      {edited("big_squares.json", [](ordered_json& d) { d["sum_squared_weights"] = 1.7e308; }),
       "quorix merge: the jobs' sums of squared weights add up to a number that is not finite"},
      {edited("big_error.json", [](ordered_json& d) { d["error_nb"] = 1e300; }),
       "quorix merge: the jobs' errors add up to a number that is not finite"},
  };
  // j1's own sums doubled by the second job reach beyond the double range.
  ordered_json first = ordered_json::parse(read_file("j1.json"));
  first["sum_weights"] = 1.7e308;
  first["sum_squared_weights"] = 1.7e308;
  write_text("big1.json", first.dump(2));
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(message);
    const std::string base = message.find("weights") != std::string::npos ? "big1.json" : "j1.json";
    const program_result r = run_program({"merge", "out.json", base, file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message + "\n");
    EXPECT_FALSE(exists("out.json"));
  }
}

// A job's histogram file is found beside its summary, wherever merge runs;
// two jobs naming one file (by device and inode) are refused.
TEST_F(Merge, HistogramFilesAreFoundBesideTheirSummaries) {
  for (const char* n : {"1", "2"}) {
    const std::string dir = std::string("part") + n;
    ::mkdir(dir.c_str(), 0755);
    ::rename((std::string("j") + n + ".json").c_str(), (dir + "/j.json").c_str());
    ::rename((std::string("j") + n + ".hist").c_str(), (dir + "/j" + n + ".hist").c_str());
  }
  const program_result r =
      run_program({"merge", "m.json", "part1/j.json", "part2/j.json", "--histograms", "m.hist"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(exists("m.hist"));
  EXPECT_EQ(ordered_json::parse(read_file("m.json"))["histograms"], "m.hist");

  // Both jobs naming part1's file, once by its name and once by a hard link.
  ::link("part1/j1.hist", "part2/same.hist");
  ordered_json second = ordered_json::parse(read_file("part2/j.json"));
  second["histograms"] = "same.hist";
  write_text("part2/linked.json", second.dump(2));
  const program_result same = run_program(
      {"merge", "n.json", "part1/j.json", "part2/linked.json", "--histograms", "n.hist"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "quorix merge: the jobs part1/j.json and part2/linked.json name the same histogram "
            "file part2/same.hist\n");
  EXPECT_FALSE(exists("n.json"));
  EXPECT_FALSE(exists("n.hist"));
}

// OUT and --histograms are checked against every job, every job's histogram
// file and each other by file identity, through links, before anything is
// written; a refused merge leaves every file as it was.
TEST_F(Merge, OutputsAreCheckedAgainstEveryFile) {
  ::symlink("j2.hist", "link.hist");
  ::symlink("j1.json", "link.json");
  ::symlink("fresh.json", "dangling.json");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"j1.json", "j1.json", "j2.json"}, "the output j1.json is the job j1.json"},
      {{"link.json", "j1.json", "j2.json"}, "the output link.json is the job j1.json"},
      {{"j2.hist", "j1.json", "j2.json", "--histograms", "m.hist"},
       "the output j2.hist is the histogram file of the job j2.json"},
      {{"j1.hist", "j1.json", "j2.json"},
       "the output j1.hist is the histogram file of the job j1.json"},
      {{"m.json", "j1.json", "j2.json", "--histograms", "j2.json"},
       "the histogram output j2.json is the job j2.json"},
      {{"m.json", "j1.json", "j2.json", "--histograms", "link.hist"},
       "the histogram output link.hist is the histogram file of the job j2.json"},
      {{"m.json", "j1.json", "j2.json", "--histograms", "./m.json"},
       "OUT.json and --histograms name the same file"},
      {{"dangling.json", "j1.json", "j2.json", "--histograms", "fresh.json"},
       "OUT.json and --histograms name the same file"},
      {{"m.json", "j1.json", "j2.json", "--histograms", "."},
       "cannot write the histogram output .: Is a directory"},
  };
  const std::vector<std::string> kept = {"j1.json", "j2.json", "j1.hist", "j2.hist"};
  std::vector<std::string> before;
  for (const std::string& f : kept) before.push_back(read_file(f));
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> all = {"merge"};
    all.insert(all.end(), args.begin(), args.end());
    const program_result r = run_program(all);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "quorix merge: " + message + "\n");
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(read_file(kept[i]), before[i]) << kept[i];
    EXPECT_FALSE(exists("m.json"));
    EXPECT_FALSE(exists("m.hist"));
    EXPECT_FALSE(exists("fresh.json"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// The outputs are written whole under temporary names and renamed into
// place; a link given as an output is followed and stays a link.
TEST_F(Merge, OutputsAreWrittenWholeThroughLinks) {
  ::mkdir("results", 0755);
  write_text("results/m.json", "an earlier result\n");
  ::symlink("results/m.json", "m.json");
  ::symlink("results/m.hist", "m.hist");  // dangling: its target is made
  const program_result r =
      run_program({"merge", "m.json", "j1.json", "j2.json", "--histograms", "m.hist"});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat status;
  ASSERT_EQ(::lstat("m.json", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::lstat("m.hist", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::lstat("results/m.hist", &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  quorix::tools::run_summary merged;
  std::string why;
  ASSERT_TRUE(quorix::tools::read_summary("results/m.json", merged, why)) << why;
  EXPECT_EQ(merged.seeds, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_EQ(leftovers("results"), std::vector<std::string>{});

  // A store the library refuses stops the merge after the temporaries were
  // made: they go, the earlier result stays.
  write_text("results/m.json", "an earlier result\n");
  write_text("broken.hist", "not a store file\n");
  edited("broken.json", [](ordered_json& d) { d["histograms"] = "broken.hist"; });
  const program_result stopped =
      run_program({"merge", "m.json", "j1.json", "broken.json", "--histograms", "m.hist"});
  EXPECT_EQ(stopped.status, 3);
  EXPECT_EQ(read_file("results/m.json"), "an earlier result\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_EQ(leftovers("results"), std::vector<std::string>{});
}

// With run records the jobs are compared by what they share, not by their
// seed, task or output names; the first member that differs is named.  Jobs
// without records still merge.
TEST_F(Merge, RunRecordsAreComparedWithoutTheirPerJobMembers) {
  const auto record = [](const std::string& name, int seed, int task, const std::string& events) {
    ordered_json d = ordered_json::parse(read_file(name));
    d["run"] = ordered_json::parse(
        R"({"generator": "QUORX4", "events": )" + events + R"(, "seed": )" + std::to_string(seed) +
        R"(, "batch": {"task": )" + std::to_string(task) +
        R"(, "tasks": 2}, "output": {"summary": ")" + name + R"("}, "zmin": [0.5, 0.9]})");
    return d;
  };
  write_text("r1.json", record("j1.json", 1, 1, "300").dump(2));
  write_text("r2.json", record("j2.json", 2, 2, "300").dump(2));
  const program_result r = run_program({"merge", "m.json", "r1.json", "r2.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ordered_json::parse(read_file("m.json"))["run"].dump(),
            R"({"generator":"QUORX4","events":300,"batch":{"tasks":2},"zmin":[0.5,0.9]})");
  // An old summary beside a new one.
  edited("old.json", [](ordered_json& d) { d.erase("run"); });
  EXPECT_EQ(run_program({"merge", "n.json", "r1.json", "old.json"}).status, 0);
  EXPECT_TRUE(ordered_json::parse(read_file("n.json"))["run"].is_null());

  ordered_json other = record("j2.json", 2, 2, "600");
  write_text("events.json", other.dump(2));
  other = record("j2.json", 2, 2, "300");
  other["run"]["batch"]["tasks"] = 3;
  write_text("tasks.json", other.dump(2));
  other = record("j2.json", 2, 2, "300");
  other["run"]["zmin"][1] = 0.8;
  write_text("zmin.json", other.dump(2));
  other = record("j2.json", 2, 2, "300");
  other["run"].erase("zmin");
  write_text("nozmin.json", other.dump(2));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"events.json", "run.events: r1.json has 300, events.json has 600"},
      {"tasks.json", "run.batch.tasks: r1.json has 2, tasks.json has 3"},
      {"zmin.json", "run.zmin: r1.json has [0.5,0.9], zmin.json has [0.5,0.8]"},
      {"nozmin.json", "run.zmin: r1.json has [0.5,0.9], nozmin.json has nothing"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    const program_result refused = run_program({"merge", "out.json", "r1.json", file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quorix merge: the jobs differ in " + message + "\n");
    EXPECT_FALSE(exists("out.json"));
  }
}

// --jobs N: fewer jobs are refused with the count missing (and the tasks,
// when the jobs' records name them), more too; N is a whole number from 1.
TEST_F(Merge, JobsCountsTheJobsGiven) {
  EXPECT_EQ(run_program({"merge", "m.json", "j1.json", "j2.json", "--jobs", "2"}).status, 0);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--jobs", "4"}, "the run has 4 jobs (--jobs), 2 given: 2 missing"},
      {{"--jobs=3"}, "the run has 3 jobs (--jobs), 2 given: 1 missing"},
      {{"--jobs", "1"}, "--jobs 1, but 2 jobs are given"},
      {{"--jobs", "0"}, "--jobs: not a number of jobs (1 or more): '0'"},
      {{"--jobs", "x"}, "--jobs: not a number of jobs (1 or more): 'x'"},
      {{"--jobs"}, "--jobs needs a number of jobs"},
  };
  // A merged summary counts as the jobs it holds.
  EXPECT_EQ(run_program({"merge", "again.json", "m.json", "--jobs", "2"}).status, 0);
  const program_result short_of_one = run_program({"merge", "out.json", "m.json", "--jobs=3"});
  EXPECT_EQ(short_of_one.err, "quorix merge: the run has 3 jobs (--jobs), 2 given: 1 missing\n");

  // Jobs of a batch name their tasks: the missing ones are listed.
  for (const int task : {2, 5}) {
    const std::string name = "task" + std::to_string(task) + ".json";
    ordered_json d = ordered_json::parse(read_file(task == 2 ? "j1.json" : "j2.json"));
    d["run"]["batch"] = {{"task", task}, {"tasks", 5}};
    write_text(name, d.dump(2));
  }
  const program_result r =
      run_program({"merge", "out.json", "task2.json", "task5.json", "--jobs", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorix merge: the run has 5 jobs (--jobs), 2 given: 3 missing (tasks 1, 3, 4)\n");
  EXPECT_FALSE(exists("out.json"));

  for (const auto& [extra, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> args = {"merge", "out.json", "j1.json", "j2.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const program_result r = run_program(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "quorix merge: " + message + "\n");
    EXPECT_FALSE(exists("out.json"));
  }
}

// j1 and j2 as jobs of a run with beams and a named selection whose theory
// spread has two models; attempts 400 and 800, so that the merged numbers
// are exact: sigma = (400 x1 + 800 x2)/1200, delta = sqrt((400 d1)**2 +
// (800 d2)**2)/1200.
class MergeSpread : public Merge {
 protected:
  void SetUp() override {
    Merge::SetUp();
    write_text("s1.json", spread_job("j1.json", 400, {120.5, 0.25, 250.5, 260.125},
                                     {{120, 0.75, -0.5, 0.09375}, {121.5, 0.375, 1, 0.1875}})
                              .dump(2));
    write_text("s2.json", spread_job("j2.json", 800, {121, 0.125, 300.25, 310.5},
                                     {{126, 0.5, -0.125, 0.0625}, {122.25, 0.25, 0.25, 0.125}})
                              .dump(2));
  }
  struct numbers {
    double xsec, error, difference, difference_error;
  };
  struct selection_numbers {
    double xsec, error, sum_weights, sum_squared_weights;
  };
  static ordered_json spread_job(const std::string& job, int64_t attempts,
                                 const selection_numbers& own, const std::vector<numbers>& models) {
    ordered_json d = ordered_json::parse(read_file(job));
    d["attempts"] = attempts;
    d["beams"] = {{"electron_gev", 45.8}, {"positron_gev", 45.8}, {"crossing_rad", 0.03}};
    ordered_json lumi = {{"name", "lumi"},
                         {"kind", "calo"},
                         {"cuts", ordered_json::parse(R"({"frame": "lab", "electron":
                             {"theta": [0.03, 0.06]}, "positron": {"theta": [0.024, 0.066]},
                             "cone": 0.0125, "zmin": 0.5})")},
                         {"events", 250},
                         {"sum_weights", own.sum_weights},
                         {"sum_squared_weights", own.sum_squared_weights},
                         {"xsec_nb", own.xsec},
                         {"error_nb", own.error}};
    const char* names[] = {"O(alpha^1) exp", "O(alpha^2) exp"};
    for (size_t k = 0; k < models.size(); ++k)
      lumi["spread"].push_back({{"model", names[k]},
                                {"slot", 141 + static_cast<int>(k)},
                                {"sum_weights", own.sum_weights + 0.25},
                                {"sum_squared_weights", own.sum_squared_weights + 0.5},
                                {"sum_squared_differences", 0.5 * static_cast<double>(k + 1)},
                                {"xsec_nb", models[k].xsec},
                                {"error_nb", models[k].error},
                                {"difference_nb", models[k].difference},
                                {"difference_error_nb", models[k].difference_error}});
    d["selections"] = {lumi};
    return d;
  }
};

// The spread's sums add; each model's cross-section, difference and their
// errors combine by the jobs' attempts as the selection's own; the models
// keep their names, slots and order, and the terminal shows them.
TEST_F(MergeSpread, SpreadAddsUpByAttempts) {
  const program_result r = run_program({"merge", "m.json", "s1.json", "s2.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  quorix::tools::run_summary m;
  std::string why;
  ASSERT_TRUE(quorix::tools::read_summary("m.json", m, why)) << why;
  EXPECT_TRUE(m.beams);
  EXPECT_EQ(m.crossing_angle, 0.03);
  ASSERT_EQ(m.selections.size(), 1u);
  const quorix::tools::selection_result& lumi = m.selections[0];
  EXPECT_EQ(lumi.name, "lumi");
  EXPECT_EQ(lumi.cuts["cone"], 0.0125);
  EXPECT_EQ(lumi.events, 500);
  EXPECT_EQ(lumi.cross_section_nb, 145000.0 / 1200);  // 400 * 120.5 + 800 * 121
  ASSERT_EQ(lumi.spread.size(), 2u);
  struct expected {
    std::string model;
    int32_t slot;
    double sum_weights, sum_squared_weights, sum_squared_differences;
    double xsec, error, difference, difference_error;
  };
  const expected models[] = {
      // 400*120 + 800*126 = 148800; (300, 400) -> 500; -200 - 100; (37.5, 50) -> 62.5
      {"O(alpha^1) exp", 141, 551.25, 571.625, 1.0, 124, 500.0 / 1200, -0.25, 62.5 / 1200},
      // 400*121.5 + 800*122.25 = 146400; (150, 200) -> 250; 400 + 200; (75, 100) -> 125
      {"O(alpha^2) exp", 142, 551.25, 571.625, 2.0, 122, 250.0 / 1200, 0.5, 125.0 / 1200},
  };
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const quorix::tools::model_result& got = lumi.spread[k];
    EXPECT_EQ(got.model, models[k].model);
    EXPECT_EQ(got.slot, models[k].slot);
    EXPECT_EQ(got.sum_weights, models[k].sum_weights);
    EXPECT_EQ(got.sum_squared_weights, models[k].sum_squared_weights);
    EXPECT_EQ(got.sum_squared_differences, models[k].sum_squared_differences);
    EXPECT_EQ(got.cross_section_nb, models[k].xsec);
    EXPECT_EQ(got.error_nb, models[k].error);
    EXPECT_EQ(got.difference_nb, models[k].difference);
    EXPECT_EQ(got.difference_error_nb, models[k].difference_error);
  }
  // sqrt((400 * 0.25)**2 + (800 * 0.125)**2) / 1200 = 0.1179
  EXPECT_NE(
      r.out.find("\n   lumi (calo)                                                       500    "
                 "      120.8333333 +- 0.1179\n"),
      std::string::npos)
      << r.out;
  // -0.25 / (145000 / 1200) = -2.069e-3
  EXPECT_NE(r.out.find("\n     O(alpha^1) exp          141  124 +- 0.4167                  "
                       "-0.25 +- 0.05208             -2.069e-03\n"),
            std::string::npos)
      << r.out;
}

// Jobs that differ in a named selection's name or cuts, in their spread's
// models or in their beams are refused, the selection named by its name;
// a spread that adds up beyond the doubles too.  Nothing is written.
TEST_F(MergeSpread, JobsDifferingInCutsSpreadOrBeamsAreRefused) {
  using change = void (*)(ordered_json&);
  const std::vector<std::pair<change, std::string>> cases = {
      {[](ordered_json& d) { d["selections"][0]["name"] = "lumi2"; },
       "the jobs differ in their selections: s1.json has lumi (calo), other.json has lumi2 "
       "(calo)"},
      {[](ordered_json& d) { d["selections"][0]["kind"] = "bare"; },
       "the jobs differ in their selections: s1.json has lumi (calo), other.json has lumi (bare)"},
      {[](ordered_json& d) { d["selections"][0]["cuts"]["positron"]["theta"][1] = 0.067; },
       "the jobs differ in cuts.positron.theta of the selection lumi: s1.json has [0.024,0.066], "
       "other.json has [0.024,0.067]"},
      {[](ordered_json& d) { d["selections"][0]["cuts"].erase("zmin"); },
       "the jobs differ in cuts.zmin of the selection lumi: s1.json has 0.5, other.json has "
       "nothing"},
      {[](ordered_json& d) { d["selections"][0]["cuts"]["rings"] = 3; },
       "the jobs differ in cuts.rings of the selection lumi: s1.json has nothing, other.json has "
       "3"},
      {[](ordered_json& d) { d["selections"][0]["spread"][1]["slot"] = 143; },
       "the jobs differ in model 2 of the theory spread of the selection lumi (calo): s1.json has "
       "O(alpha^2) exp (slot 142), other.json has O(alpha^2) exp (slot 143)"},
      {[](ordered_json& d) { d["selections"][0]["spread"][0]["model"] = "O(alpha^1)"; },
       "the jobs differ in model 1 of the theory spread of the selection lumi (calo): s1.json has "
       "O(alpha^1) exp (slot 141), other.json has O(alpha^1) (slot 141)"},
      {[](ordered_json& d) { d["selections"][0]["spread"].erase(1); },
       "the jobs differ in model 2 of the theory spread of the selection lumi (calo): s1.json has "
       "O(alpha^2) exp (slot 142), other.json has no model"},
      {[](ordered_json& d) { d["beams"]["crossing_rad"] = 0.030000000000000002; },
       "the jobs differ in their beams: s1.json has e- 45.8 GeV and e+ 45.8 GeV crossing at 0.03 "
       "rad, other.json has e- 45.8 GeV and e+ 45.8 GeV crossing at 0.030000000000000002 rad"},
      {[](ordered_json& d) { d["beams"]["positron_gev"] = 45.7; },
       "the jobs differ in their beams: s1.json has e- 45.8 GeV and e+ 45.8 GeV crossing at 0.03 "
       "rad, other.json has e- 45.8 GeV and e+ 45.7 GeV crossing at 0.03 rad"},
      {[](ordered_json& d) { d.erase("beams"); },
       "the jobs differ in their beams: s1.json has e- 45.8 GeV and e+ 45.8 GeV crossing at 0.03 "
       "rad, other.json has head-on beams of ENERGY/2"},
      {[](ordered_json& d) { d["selections"][0]["spread"][1]["sum_weights"] = 1.7e308; },
       "the jobs' sums of weights of the model O(alpha^2) exp of the selection lumi (calo) add up "
       "to a number that is not finite"},
      {[](ordered_json& d) { d["selections"][0]["spread"][0]["difference_error_nb"] = 1e300; },
       "the jobs' errors of the differences of the model O(alpha^1) exp of the selection lumi "
       "(calo) add up to a number that is not finite"},
  };
  for (const auto& [edit, message] : cases) {
    SCOPED_TRACE(message);
    ordered_json d = ordered_json::parse(read_file("s2.json"));
    edit(d);
    write_text("other.json", d.dump(2));
    // The first job made big too where the sums must overflow together.
    ordered_json first = ordered_json::parse(read_file("s1.json"));
    first["selections"][0]["spread"][1]["sum_weights"] = 1.7e308;
    write_text("big.json", first.dump(2));
    const std::string base =
        message.find("sums of weights") != std::string::npos ? "big.json" : "s1.json";
    const program_result r = run_program({"merge", "out.json", base, "other.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorix merge: " + message + "\n");
    EXPECT_FALSE(exists("out.json"));
  }
}

}  // namespace

namespace {

// Two jobs of one luminometer card whose named selection makes
// distributions: d1.json and d2.json, with their own distributions files.
class MergeDistributions : public Merge {
 protected:
  void SetUp() override {
    Merge::SetUp();
    write_text("lumi.toml", R"(generator = "QUORX4"
events = 400
weighted = true
[beams]
electron_gev = 45.5935
crossing_mrad = 30
[selections.lumi]
kind = "calo"
axes = "beams"
theta_mrad = [30, 50]
distributions = ["z", "photons"]
)");
    for (const char* n : {"1", "2"}) {
      const program_result r =
          run_program({"--card", "lumi.toml", "--seed", n, "--summary", std::string("d") + n + ".json",
                       "--distributions", std::string("d") + n + ".dist.json", "--report",
                       std::string("d") + n + ".16"});
      ASSERT_EQ(r.status, 0) << r.err;
    }
  }
  static ordered_json histograms(const std::string& file) {
    return ordered_json::parse(read_file(file))["distributions"][0]["histograms"];
  }
};

}  // namespace

TEST_F(MergeDistributions, BinsAddUpExactlyAndAreWrittenAsJsonAndYoda) {
  const program_result r = run_program(
      {"merge", "m.json", "d1.json", "d2.json", "--distributions", "m.dist.json", "--yoda", "m.yoda"});
  ASSERT_EQ(r.status, 0) << r.err;
  const ordered_json a = histograms("d1.dist.json"), b = histograms("d2.dist.json");
  const ordered_json m = histograms("m.dist.json");
  ASSERT_EQ(m.size(), 2u);
  for (size_t k = 0; k < m.size(); ++k) {
    SCOPED_TRACE(m[k]["name"].get<std::string>());
    for (const char* sum : {"entries", "sumw", "sumw2", "sumwx", "sumwx2"}) {
      const ordered_json &x = a[k]["contents"][sum], &y = b[k]["contents"][sum], &z = m[k]["contents"][sum];
      ASSERT_EQ(z.size(), x.size());
      for (size_t i = 0; i < z.size(); ++i) EXPECT_EQ(z[i].get<double>(), x[i].get<double>() + y[i].get<double>());
    }
  }
  // The merged summary holds the same sums, and the YODA text their blocks.
  EXPECT_EQ(ordered_json::parse(read_file("m.json"))["selections"][0]["distributions"][0]["contents"],
            m[0]["contents"]);
  const std::string yoda = read_file("m.yoda");
  EXPECT_NE(yoda.find("BEGIN YODA_HISTO1D_V2 /QUORIX/lumi/z\n"), std::string::npos);
  EXPECT_NE(yoda.find("BEGIN YODA_HISTO1D_V2 /QUORIX/lumi/photons\n"), std::string::npos);
}

TEST_F(MergeDistributions, JobsWhoseBinsDifferAreRefused) {
  // Cuts that agree but bins that do not (a hand-edited job) do not add up;
  // the reason is the histograms' own.
  quorix::tools::histogram z1("z", "z", {51, 0.0, 1.02}), z2("z", "z", {51, 0.0, 1.03});
  std::string bins_why;
  ASSERT_FALSE(z1.add(z2, bins_why));
  ordered_json d = ordered_json::parse(read_file("d2.json"));
  d["selections"][0]["distributions"][0]["max"] = 1.03;
  write_text("bins.json", d.dump(2));
  d["selections"][0]["distributions"][1]["name"] = "z";
  write_text("bad.json", d.dump(2));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"merge", "m.json", "d1.json", "bins.json"},
       "quorix merge: the distributions of the selection lumi (calo) do not add up: " + bins_why},
      {{"merge", "m.json", "d1.json", "bad.json"},
       "quorix merge: cannot use the job bad.json: field \"selections.0.distributions.1\" repeats the histogram z"},
      {{"merge", "m.json", "j1.json", "j2.json", "--yoda", "m.yoda"},
       "quorix merge: --yoda: the jobs hold no distributions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const program_result r = run_program(c.args);
    EXPECT_EQ(r.status, c.args.back() == "m.yoda" ? 2 : 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_FALSE(exists("m.json"));
    EXPECT_FALSE(exists("m.yoda"));
    EXPECT_TRUE(leftovers().empty());
  }
}
