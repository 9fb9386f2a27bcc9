// The program's event files: gzip and zstd files hold the plain file's bytes
// and read back through HepMC3's ReaderAscii; weighted files leave out the
// rejected attempts with every other event, weight and cross-section as
// before, GenCrossSection's counts are HepMC3's, the last event carries the
// summary's cross-section; bad names and failed writes leave no file.
#include <HepMC3/GenCrossSection.h>
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/ReaderAscii.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/decompressing_stream.h"
#include "tests/tools/program.h"

namespace {

namespace fs = std::filesystem;
using quorix::testing::decompressing_buffer;
using quorix::testing::decompressing_stream;
using quorix::testing::program_result;
using quorix::testing::read_file;
using quorix::testing::run_program;

std::vector<HepMC3::GenEvent> read_events(HepMC3::ReaderAscii& reader) {
  std::vector<HepMC3::GenEvent> events;
  for (;;) {
    HepMC3::GenEvent event;
    reader.read_event(event);
    if (reader.failed()) break;
    events.push_back(event);
  }
  return events;
}

// Everything a reader sees of an event, in the file's own numbers.
void expect_same(const HepMC3::GenEvent& a, const HepMC3::GenEvent& b) {
  EXPECT_EQ(a.event_number(), b.event_number());
  EXPECT_EQ(a.weights(), b.weights());
  ASSERT_EQ(a.particles().size(), b.particles().size());
  for (size_t i = 0; i < a.particles().size(); ++i) {
    const auto& p = a.particles()[i];
    const auto& q = b.particles()[i];
    EXPECT_EQ(p->pid(), q->pid());
    EXPECT_EQ(p->status(), q->status());
    EXPECT_EQ(p->momentum().px(), q->momentum().px());
    EXPECT_EQ(p->momentum().py(), q->momentum().py());
    EXPECT_EQ(p->momentum().pz(), q->momentum().pz());
    EXPECT_EQ(p->momentum().e(), q->momentum().e());
  }
  const auto x = a.cross_section(), y = b.cross_section();
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->xsec(), y->xsec());
  EXPECT_EQ(x->xsec_err(), y->xsec_err());
  EXPECT_EQ(x->get_accepted_events(), y->get_accepted_events());
  EXPECT_EQ(x->get_attempted_events(), y->get_attempted_events());
}

// The whole decompressed text of a file, and whether its stream was whole.
std::string decompressed(const std::string& path, decompressing_buffer::kind k, bool& whole) {
  decompressing_stream in(path, k);
  std::ostringstream text;
  text << in.rdbuf();
  whole = in.whole();
  return text.str();
}

// The GenCrossSection lines of a file: xsec, error (pb, as written), accepted, attempted.
struct cross_section_line {
  std::string xsec, error;
  long accepted, attempts;
};
std::vector<cross_section_line> cross_sections(const std::string& text) {
  static const std::regex line("\nA 0 GenCrossSection (\\S+) (\\S+) (\\d+) (\\d+)\n");
  std::vector<cross_section_line> out;
  for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i)
    out.push_back({(*i)[1], (*i)[2], std::stol((*i)[3]), std::stol((*i)[4])});
  return out;
}
std::string pb_text(double nb) {
  char text[40];
  std::snprintf(text, sizeof text, "%.8e", nb * 1000.0);
  return text;
}

// Seeds 1 and 12345, unweighted and weighted: the .gz and .zst files of
// the same run are the plain file's bytes, each ends as a whole stream, and
// HepMC3 reads the same events from all three.
TEST(EventFiles, CompressedFilesHoldThePlainBytesAndReadBack) {
  for (const char* seed : {"1", "12345"})
    for (const bool weighted : {false, true}) {
      SCOPED_TRACE(std::string("seed ") + seed + (weighted ? " weighted" : " unweighted"));
      std::vector<std::string> args = {"--seed", seed, "--events", "1500"};
      if (weighted) args.push_back("--weighted");
      for (const char* name : {"e.hepmc", "e.hepmc.gz", "e.hepmc.zst"}) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--hepmc", name});
        const program_result r = run_program(a);
        ASSERT_EQ(r.status, 0) << r.err;
      }
      const std::string plain = read_file("e.hepmc");
      HepMC3::ReaderAscii plain_reader("e.hepmc");
      const auto events = read_events(plain_reader);
      ASSERT_GT(events.size(), 1000u);
      for (const auto& [name, kind] : {std::pair{"e.hepmc.gz", decompressing_buffer::gzip},
                                       std::pair{"e.hepmc.zst", decompressing_buffer::zstd}}) {
        SCOPED_TRACE(name);
        EXPECT_LT(fs::file_size(name), plain.size() / 2);
        bool whole = false;
        EXPECT_TRUE(decompressed(name, kind, whole) == plain);
        EXPECT_TRUE(whole);
        decompressing_stream in(name, kind);
        HepMC3::ReaderAscii reader(in);
        const auto read = read_events(reader);
        ASSERT_EQ(read.size(), events.size());
        for (size_t i = 0; i < read.size(); ++i) expect_same(read[i], events[i]);
      }
    }
}

// Levels change the compressed bytes, never the text; the card's keys do
// what the options do.
TEST(EventFiles, LevelsAndCardKeysKeepTheText) {
  const std::vector<std::string> run = {"--seed", "1", "--events", "800", "--weighted"};
  std::vector<std::string> a = run;
  a.insert(a.end(), {"--hepmc", "plain.hepmc", "--hepmc-rejected"});
  ASSERT_EQ(run_program(a).status, 0);
  const std::string plain = read_file("plain.hepmc");
  {
    std::FILE* f = std::fopen("run.toml", "w");
    std::fputs("[output]\nevents = \"card.hepmc.zst\"\nevents_level = 9\nevents_rejected = true\n",
               f);
    std::fclose(f);
  }
  std::vector<std::string> c = run;
  c.insert(c.end(), {"--card", "run.toml"});
  const program_result card_run = run_program(c);
  ASSERT_EQ(card_run.status, 0) << card_run.err;
  const program_result printed = run_program({"card", "--print", "--card", "run.toml"});
  EXPECT_NE(printed.out.find("events_level = 9\nevents_rejected = true\n"), std::string::npos)
      << printed.out;
  struct level_case {
    const char* name;
    const char* level;
    decompressing_buffer::kind kind;
  };
  const level_case cases[] = {{"l1.hepmc.zst", "1", decompressing_buffer::zstd},
                              {"l9.hepmc.zst", "9", decompressing_buffer::zstd},
                              {"l1.hepmc.gz", "1", decompressing_buffer::gzip},
                              {"l9.hepmc.gz", "9", decompressing_buffer::gzip}};
  for (const level_case& l : cases) {
    SCOPED_TRACE(l.name);
    std::vector<std::string> b = run;
    b.insert(b.end(), {"--hepmc", l.name, "--hepmc-level", l.level, "--hepmc-rejected"});
    const program_result r = run_program(b);
    ASSERT_EQ(r.status, 0) << r.err;
    bool whole = false;
    EXPECT_TRUE(decompressed(l.name, l.kind, whole) == plain);
    EXPECT_TRUE(whole);
  }
  EXPECT_LT(fs::file_size("l9.hepmc.zst"), fs::file_size("l1.hepmc.zst"));
  EXPECT_LT(fs::file_size("l9.hepmc.gz"), fs::file_size("l1.hepmc.gz"));
  // The card's level 9 makes level 9's bytes.
  EXPECT_TRUE(read_file("card.hepmc.zst") == read_file("l9.hepmc.zst"));
}

// A weighted file without the rejected attempts: every event of non-zero
// weight, as it is in the file that keeps them, with its weight and running
// cross-section; the counts are the events of non-zero weight so far and
// the attempts; the last event carries the summary's cross-section and
// counts, also when the run's last attempt was rejected.
TEST(EventFiles, WeightedFilesLeaveOutRejectedAttempts) {
  const std::vector<std::string> run = {"--seed", "12345", "--events", "3000", "--weighted"};
  std::vector<std::string> a = run, b = run;
  a.insert(a.end(), {"--hepmc", "all.hepmc", "--hepmc-rejected"});
  b.insert(b.end(), {"--hepmc", "kept.hepmc", "--summary", "s.json"});
  ASSERT_EQ(run_program(a).status, 0);
  ASSERT_EQ(run_program(b).status, 0);
  HepMC3::ReaderAscii all_reader("all.hepmc"), kept_reader("kept.hepmc");
  const auto all = read_events(all_reader), kept = read_events(kept_reader);
  ASSERT_EQ(all.size(), 3000u);
  std::vector<const HepMC3::GenEvent*> nonzero;
  std::vector<int> rejected;  // event numbers of weight 0
  for (const auto& e : all) {
    if (e.weights()[0] != 0) {
      nonzero.push_back(&e);
    } else {
      rejected.push_back(e.event_number());
      EXPECT_EQ(e.particles().size(), 2u);  // its beams only
    }
  }
  ASSERT_GT(rejected.size(), 10u);
  ASSERT_EQ(kept.size(), nonzero.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(kept[i].event_number());
    expect_same(kept[i], *nonzero[i]);
  }
  const auto lines = cross_sections(read_file("kept.hepmc"));
  ASSERT_EQ(lines.size(), kept.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].accepted, static_cast<long>(i + 1));
    EXPECT_EQ(lines[i].attempts, kept[i].event_number());  // weighted QUORX4: one attempt per event
  }
  const nlohmann::json s = nlohmann::json::parse(read_file("s.json"));
  EXPECT_EQ(lines.back().xsec, pb_text(s["cross_section_nb"]));
  EXPECT_EQ(lines.back().error, pb_text(s["error_nb"]));
  EXPECT_EQ(lines.back().attempts, s["attempts"].get<long>());

  // A run that ends on a rejected attempt: its last event written is an
  // earlier one, with the numbers of the whole run.
  const int last = rejected.back();
  const std::vector<std::string> shorter = {
      "--seed",  "12345",       "--events",  std::to_string(last), "--weighted",
      "--hepmc", "short.hepmc", "--summary", "short.json"};
  ASSERT_EQ(run_program(shorter).status, 0);
  const auto short_lines = cross_sections(read_file("short.hepmc"));
  const nlohmann::json t = nlohmann::json::parse(read_file("short.json"));
  ASSERT_FALSE(short_lines.empty());
  EXPECT_EQ(short_lines.back().xsec, pb_text(t["cross_section_nb"]));
  EXPECT_EQ(short_lines.back().error, pb_text(t["error_nb"]));
  EXPECT_EQ(short_lines.back().attempts, last);
  EXPECT_EQ(short_lines.back().accepted, static_cast<long>(short_lines.size()));
  // ... while the events before it carry their running numbers, as in the
  // longer run.
  for (size_t i = 0; i + 1 < short_lines.size(); ++i) {
    EXPECT_EQ(short_lines[i].xsec, lines[i].xsec);
    EXPECT_EQ(short_lines[i].attempts, lines[i].attempts);
  }
}

// The program run with a limit on the size of the files it writes (a disk
// that fills): writes past it fail with EFBIG, not a signal.
program_result run_with_file_limit(const std::vector<std::string>& args, rlim_t bytes) {
  return quorix::testing::wait_program(
      quorix::testing::start_program(args, "program.out", "program.err", [bytes] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
      }));
}

std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Names of compressions not made, levels without a compressed file, full
// devices and a file that cannot grow: one line each, and no file under
// the final name, no temporary left.
TEST(EventFiles, BadNamesAndFailedWritesLeaveNoFile) {
  struct bad_case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string other =
      ") that quorix does not write: use .gz (gzip), .zst (zstd) or no suffix for plain text\n";
  const bad_case cases[] = {
      {{"--hepmc", "e.hepmc.bz2"},
       2,
       "quorix: --hepmc: the event file e.hepmc.bz2 names a compression (.bz2" + other},
      {{"--hepmc", "e.hepmc.xz"},
       2,
       "quorix: --hepmc: the event file e.hepmc.xz names a compression (.xz" + other},
      {{"--hepmc", "e.lz4"},
       2,
       "quorix: --hepmc: the event file e.lz4 names a compression (.lz4" + other},
      {{"--hepmc", "e.hepmc", "--hepmc-level", "3"},
       2,
       "quorix: --hepmc-level sets the compression of a .gz or .zst event file, e.hepmc is plain "
       "text\n"},
      {{"--hepmc-level", "3"},
       2,
       "quorix: --hepmc-level sets the compression of a .gz or .zst event file, but no event file "
       "is written\n"},
      {{"--hepmc", "e.hepmc.zst", "--hepmc-level", "10"},
       2,
       "quorix: --hepmc-level must be a whole number from 1 to 9: '10'\n"},
      {{"--hepmc", "/dev/full", "--allow-devices"},
       1,
       "quorix: writing the event file /dev/full failed: No space left on device\n"},
  };
  fs::create_directory("bad");
  fs::current_path("bad");
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--events", "3000", "--weighted"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(files_here(), (std::vector<std::string>{"program.err", "program.out"}));
  }
  // A file that stops growing at 64 kB, plain and compressed: the run ends
  // at that write, and neither the final name nor a temporary is left.
  for (const char* name : {"big.hepmc", "big.hepmc.gz", "big.hepmc.zst"}) {
    SCOPED_TRACE(name);
    const program_result r = run_with_file_limit(
        {"--events", "200000", "--weighted", "--hepmc", name, "--report", "r.16"}, 1 << 16);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              std::string("quorix: writing the event file ") + name + " failed: File too large\n");
    EXPECT_EQ(files_here(), (std::vector<std::string>{"program.err", "program.out"}));
  }
  fs::current_path("..");
}

// A run stopped by SIGINT at an event boundary closes its zstd file whole:
// the stream ends with its closing block, and its last event carries the
// cross-section and attempts of the summary of the events made.
TEST(EventFiles, InterruptedRunsEndTheirCompressedStreamWhole) {
  const program_result r = quorix::testing::interrupt_program(
      {"--events", "100000000", "--weighted", "--seed", "5", "--hepmc", "i.hepmc.zst", "--summary", "i.json"},
      SIGINT);
  EXPECT_EQ(r.status, 4);
  bool whole = false;
  const std::string text = decompressed("i.hepmc.zst", decompressing_buffer::zstd, whole);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(text.ends_with("HepMC::Asciiv3-END_EVENT_LISTING\n\n"));
  const auto lines = cross_sections(text);
  const nlohmann::json s = nlohmann::json::parse(read_file("i.json"));
  EXPECT_EQ(s["complete"], false);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().attempts, s["attempts"].get<long>());
  EXPECT_EQ(lines.back().xsec, pb_text(s["cross_section_nb"]));
  EXPECT_EQ(lines.back().error, pb_text(s["error_nb"]));
  EXPECT_EQ(lines.back().accepted, static_cast<long>(lines.size()));
}

}  // namespace
