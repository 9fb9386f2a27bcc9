// The program with beams and named selections: every laboratory event of a
// crossing-angle run balances four-momentum and comes with the lab beams;
// equal head-on beams are the run at ENERGY byte for byte; bad cards are one
// line, status 2 and nothing written; a printed card and a summary replay the
// selections' results bit for bit.
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/ReaderAscii.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/program.h"
#include "tools/beams.h"

namespace {

using quorix::testing::program_result;
using quorix::testing::read_file;
using quorix::testing::run_program;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a run_program call on the next line reads the whole text. An existing file is replaced,
// which lets the loops below reuse one card name for each case.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
// F_OK asks for existence alone, not for read permission, so an empty or unreadable output file
// still counts as written.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
// The parser throws on text that is not complete JSON, so a summary cut short fails the calling
// test here rather than at a later comparison.
nlohmann::json summary(const std::string& path) { return nlohmann::json::parse(read_file(path)); }

// Two named selections, a calo one on the beams' axes in the laboratory and
// one in the centre-of-mass frame whose leptons lie in two opposite
// azimuthal sectors (each side's, so that back-to-back pairs are inside).
const std::string selections_card =
    "[selections.wide]\nkind = \"calo\"\naxes = \"beams\"\ntheta_mrad = [30, 50]\nenergy_fraction "
    "= 0.5\nacoplanarity_deg = 10\ndistributions = true\n[selections.headon]\nkind = \"calo\"\n"
    "frame = \"cm\"\ntheta_mrad = [30, 50]\nphi_deg = [[-30, 30], [150, 210]]\ndistributions = "
    "[\"z\"]\n";

TEST(LuminometerProgram, BadCardsAreOneLineAndWriteNothing) {
  const struct {
    std::string card;
    // Extra command line options, appended after the card and the event count. They are empty
    // where the card itself is at fault.
    std::vector<std::string> args;
    // The expected line without its "quorix: " prefix and its newline, which the comparison adds.
    std::string message;
  } cases[] = {
      {"[selections.a]\ntheta_mrad = [30, 50]\ncolour = 1\n",
       {},
       "bad.toml:3: selections.a.colour: unknown key (a selection holds kind, frame, axes, "
       "theta_mrad, electron_theta_mrad, positron_theta_mrad, phi_deg, electron_phi_deg, "
       "positron_phi_deg, energy_fraction, electron_energy_fraction, positron_energy_fraction, "
       "cone_mrad, acollinearity_mrad, acoplanarity_mrad, zmin, sprime_min, against, distributions, "
       "bins; angles in rad, mrad or deg)"},
      {"[selections.a]\nagainst = \"a\"\n",
       {},
       "bad.toml:1: selections.a: against = \"a\": a selection is compared with another one"},
      {"[selections.a]\nagainst = \"b\"\n",
       {},
       "bad.toml:1: selections.a: against = \"b\": there is no selection of that name"},
      {"[selections.a]\nagainst = \"b c\"\n",
       {},
       "bad.toml:2: selections.a.against: must name another selection ([selections.NAME])"},
      {"[selections.\"a b\"]\ntheta_mrad = [30, 50]\n",
       {},
       "bad.toml:1: selections.a b: a selection's name needs 1 to 64 letters, digits, '_' or '-'"},
      {"[selections." + std::string(65, 'a') + "]\n",
       {},
       "bad.toml:1: selections." + std::string(65, 'a') +
           ": a selection's name needs 1 to 64 letters, digits, '_' or '-'"},
      {"[selections]\na = 3\n", {}, "bad.toml:2: selections.a: must be a table ([selections.a])"},
      {"[selections.a]\nkind = \"box\"\n",
       {},
       "bad.toml:2: selections.a.kind: must be \"bare\" or \"calo\""},
      {"[selections.a]\nframe = \"cms\"\n",
       {},
       "bad.toml:2: selections.a.frame: must be \"lab\" or \"cm\""},
      {"[selections.a]\naxes = \"x\"\n",
       {},
       "bad.toml:2: selections.a.axes: must be \"z\" or \"beams\""},
      {"[selections.a]\nphi_deg = [30, 10]\n",
       {},
       "bad.toml:2: selections.a.phi_deg: a sector [a, b] needs a < b <= a + 360 deg"},
      {"[selections.a]\nphi_deg = [0, 400]\n",
       {},
       "bad.toml:2: selections.a.phi_deg: a sector [a, b] needs a < b <= a + 360 deg"},
      {"[selections.a]\nphi_deg = [[0, 30], [50]]\n",
       {},
       "bad.toml:2: selections.a.phi_deg: sectors are pairs [a, b]"},
      {"[selections.a]\nphi_deg = []\n",
       {},
       "bad.toml:2: selections.a.phi_deg: must hold at least one sector"},
      {"[selections.a]\ntheta_mrad = [30, 50]\ntheta_rad = [0.03, 0.05]\n",
       {},
       "bad.toml:3: selections.a.theta_rad: is given twice (selections.a.theta_mrad and "
       "selections.a.theta_rad)"},
      {"[selections.a]\ntheta_mrad = [50, 30]\n",
       {},
       "bad.toml:2: selections.a.theta_mrad: needs 0 <= min < max <= pi rad"},
      {"[selections.a]\ncone_mrad = 5\n",
       {},
       "bad.toml:2: selections.a.cone_mrad: is a setting of calo selections (kind = \"calo\")"},
      {"[selections.a]\nkind = \"bare\"\nzmin = 0.5\ncone_deg = 1\n",
       {},
       "bad.toml:4: selections.a.cone_deg: is a setting of calo selections (kind = \"calo\")"},
      {"[selections.a]\nenergy_fraction = 1\n",
       {},
       "bad.toml:2: selections.a.energy_fraction: needs 0 <= f < 1 (E > f E_beam)"},
      {"[selections.a]\nacoplanarity_deg = 0\n",
       {},
       "bad.toml:2: selections.a.acoplanarity_deg: needs 0 < maximum <= pi rad"},
      {"[selections.a]\ndistributions = [\"z\", \"z\"]\n",
       {},
       "bad.toml:2: selections.a.distributions: gives z twice"},
      {"[selections.a]\n[selections.a.bins]\ncolour = [10, 0, 1]\n",
       {},
       "bad.toml:3: selections.a.bins.colour: unknown variable 'colour'"},
      {"[selections.a]\n[selections.a.bins]\nz = [10, 1, 0.5]\n",
       {},
       "bad.toml:3: selections.a.bins.z: needs min < max"},
      {"[selections.a]\n[selections.a.bins]\nz = [10, 1, 1]\n",
       {},
       "bad.toml:3: selections.a.bins.z: needs min < max"},
      {"[selections.a]\n[selections.a.bins]\nz_mrad = [10, 0, 1]\n",
       {},
       "bad.toml:3: selections.a.bins.z_mrad: z is not an angle: give its bins without a unit"},
      {"[beams]\nelectron_gev = 0\n", {}, "bad.toml:2: beams.electron_gev: must be above 0 (GeV)"},
      {"[beams]\npositron_gev = -45\n",
       {},
       "bad.toml:2: beams.positron_gev: must be above 0 (GeV)"},
      {"[beams]\nelectron_gev = 0.0003\n",
       {},
       "bad.toml: [beams]: the e- beam energy 0.0003 GeV is not above the electron mass "
       "(0.0005111 GeV)"},
      {"[beams]\nelectron_gev = 45\ncrossing_rad = nan\n",
       {},
       "bad.toml:3: beams.crossing_rad: must be a finite number"},
      {"[beams]\nelectron_gev = 45.6\ncrossing_rad = 0.6\n",
       {},
       "bad.toml:3: beams.crossing_rad: needs 0 <= crossing angle < 0.5 rad (the full angle)"},
      {"[beams]\nelectron_gev = 45.6\ncrossing_mrad = 600\n",
       {},
       "bad.toml:3: beams.crossing_mrad: needs 0 <= crossing angle < 0.5 rad (the full angle)"},
      {"[beams]\nelectron_gev = 45.6\ncolour = 2\n",
       {},
       "bad.toml:3: beams.colour: unknown key ([beams] holds electron_gev, positron_gev, "
       "crossing_rad or crossing_mrad)"},
      {"[settings]\ncommand_file = \"quorix.cmd\"\n[beams]\nelectron_gev = 45.6\n",
       {},
       "bad.toml: [beams] set the energy; the settings of quorix.cmd cannot be used with them: "
       "give them in the card's [settings]"},
      {"[beams]\ncrossing_mrad = 30\n",
       {},
       "bad.toml: [beams] needs electron_gev (and positron_gev when the positron beam's energy differs)"},
      {"[settings]\nenergy_gev = 91.187\n[beams]\nelectron_gev = 45.6\n",
       {},
       "bad.toml:2: settings.energy_gev: the beams give sqrt(s) = 91.2 GeV, settings.energy_gev is "
       "91.187"},
      {"[settings]\nenergy_gev = 90.5\n[beams]\nelectron_gev = 45\n",
       {},
       "bad.toml:2: settings.energy_gev: the beams give sqrt(s) = 90 GeV, settings.energy_gev is "
       "90.5"},
      {"theory_spread = true\n[selections.a]\ntheta_mrad = [30, 50]\n",
       {},
       "bad.toml:1: theory_spread needs weighted QUORX4 events (weighted = true): the other "
       "generators' events carry no alternative model weights"},
      {"theory_spread = true\nweighted = true\ngenerator = \"PELTRA\"\n[selections.a]\ntheta_mrad "
       "= [30, 50]\n",
       {},
       "bad.toml:1: theory_spread needs weighted QUORX4 events (weighted = true): the other "
       "generators' events carry no alternative model weights"},
      {"theory_spread = true\nweighted = true\n",
       {},
       "bad.toml:1: theory_spread gives each selection's cross-section under the alternative "
       "models: it needs selections"},
      {"[selections.a]\ntheta_mrad = [30, 50]\n",
       {"--theory-spread"},
       "--theory-spread needs weighted QUORX4 events (weighted = true): the other generators' "
       "events carry no alternative model weights"},
      {"weighted = true\n[selections.a]\ntheta_mrad = [30, 50]\n",
       {"--distributions", "d.json"},
       "--distributions: no selection makes distributions ([selections.NAME] distributions = "
       "true, or bins)"},
      {"weighted = true\n[selections.a]\ntheta_mrad = [30, 50]\n",
       {"--yoda", "d.yoda"},
       "--yoda: no selection makes distributions ([selections.NAME] distributions = true, or "
       "bins)"},
  };
  // A file that stands in the directory before the first case. It is written once and read back
  // after each case, so a run that opened it for writing, even without adding a byte, would show
  // as a change.
  write_text("fort.16", "kept\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    // The output table ends the card, so that the case's own key is read.
    write_text("bad.toml", c.card + "[output]\nsummary = \"s.json\"\nevents = \"e.hepmc\"\n");
    // The event count is small so that a card accepted by mistake ends soon and fails on its
    // status rather than holding up the test.
    std::vector<std::string> args = {"--card", "bad.toml", "--events", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 2);
    // The whole error stream is compared, not searched, so a second message or a stray warning
    // fails the case as well.
    EXPECT_EQ(r.err, "quorix: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    // Each card asks for the first two files, while the last two names come from the options of
    // single cases. Nothing is deleted between cases, so a file left by one of them also fails
    // those after it.
    for (const char* file : {"s.json", "e.hepmc", "d.json", "d.yoda"})
      EXPECT_FALSE(exists(file)) << file;
    EXPECT_EQ(read_file("fort.16"), "kept\n");
  }
}

// Every key of a selection as card --print resolves it: each side's own
// keys over those of both sides, angles in rad from mrad and deg, bins
// alone asking for their distribution.
TEST(LuminometerProgram, EveryKeyOfASelectionResolves) {
  // The e- side's own theta range stands before the common one here, so the expected [0.032,
  // 0.048] shows that a side's key wins whatever the order in the card, while the e+ side, which
  // has no theta key, takes [0.03, 0.05]. For phi and the energy fraction the e+ side has its own
  // key and the e- side takes the common one.
  write_text(
      "run.toml",
      "[selections.a]\nelectron_theta_mrad = [32, 48]\ntheta_mrad = [30, 50]\nphi_deg = [-30, "
      "30]\npositron_phi_deg = [[150, 210], [0, 10]]\nenergy_fraction = 0.4\n"
      "positron_energy_fraction = 0.6\nkind = \"calo\"\ncone_deg = 1\nacollinearity_rad = 0.01\n"
      "acoplanarity_mrad = 100\nzmin = 0.3\nsprime_min = 0.2\n[selections.a.bins]\n"
      "theta_electron_mrad = [16, 32, 48]\nphotons = [5, -0.5, 4.5]\n");
  const program_result printed = run_program({"card", "--print", "--card", "run.toml"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  // The text runs from the selection's header to the header of the next table, so a key that is
  // missing, added or moved breaks the match. A single sector [-30, 30] comes out as a list of one
  // pair. In the bins only the edges change unit: [16, 32, 48] in mrad becomes [16, 0.032, 0.048],
  // the bin count 16 staying as it is.
  const std::string expected =
      "\n[selections.a]\nkind = 'calo'\nframe = 'lab'\naxes = 'z'\nelectron_theta_rad = [0.032, "
      "0.048]\nelectron_phi_rad = [[-0.5235987755982988, 0.5235987755982988]]\n"
      "electron_energy_fraction = 0.4\npositron_theta_rad = [0.03, 0.05]\npositron_phi_rad = "
      "[[2.6179938779914944, 3.6651914291880923], [0.0, 0.17453292519943295]]\n"
      "positron_energy_fraction = 0.6\ncone_rad = 0.017453292519943295\nzmin = 0.3\nsprime_min = "
      "0.2\nacollinearity_rad = 0.01\nacoplanarity_rad = 0.1\ndistributions = ['photons', "
      "'theta_electron']\nbins = { photons = [5, -0.5, 4.5], theta_electron = [16, 0.032, 0.048] "
      "}\n\n[output]\n";
  EXPECT_NE(printed.out.find(expected), std::string::npos) << printed.out;
}

// The files of the working directory but the program's output.
std::vector<std::string> directory_files() {
  // Only names are collected, and only from the top level of the working directory. A changed file
  // under an old name does not show here, which is why the caller also reads kept.json back.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename() != "program.out" && e.path().filename() != "program.err")
      names.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no specified order, so two lists can be compared
  // only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// The distributions files refused or failing: one line, and no file
// written or changed, none left under a temporary name.
TEST(LuminometerProgram, BadDistributionsFilesWriteNothing) {
  // The card asks for a summary, so each refused run below has a further file it could have
  // written too early. The directory listing would then show s.json.
  write_text("run.toml",
             "weighted = true\n[selections.a]\ntheta_mrad = [30, 50]\ndistributions = [\"z\"]\n"
             "[output]\nsummary = \"s.json\"\n");
  write_text("kept.json", "kept\n");
  const struct {
    // The second argument names the case in the failure trace, so each case needs at least two.
    std::vector<std::string> args;
    // Two options that name the same file give 2, as a bad card does. A file that cannot be
    // opened, is the run card or is a device gives 1.
    int status;
    std::string message;
  } cases[] = {
      {{"--distributions", "none/d.json"},
       1,
       "cannot write the distributions file none/d.json: No such file or directory"},
      {{"--yoda", "none/d.yoda"},
       1,
       "cannot write the YODA file none/d.yoda: No such file or directory"},
      {{"--distributions", "kept.json", "--summary", "kept.json"},
       2,
       "--summary and --distributions name the same file"},
      {{"--distributions", "kept.json", "--yoda", "kept.json"},
       2,
       "--distributions and --yoda name the same file"},
      {{"--yoda", "run.toml"}, 1, "the YODA file run.toml is the run card"},
      {{"--distributions", "/dev/full"},
       1,
       "the distributions file /dev/full is not a regular file (a device or FIFO): give "
       "--allow-devices to write to it"},
      {{"--distributions", "kept.json", "--hepmc", "none/e.hepmc"},
       1,
       "cannot write the event file none/e.hepmc: No such file or directory"},
  };
  // The listing is taken once the card and kept.json exist and before the first run, so each case
  // must leave exactly these names.
  const std::vector<std::string> before = directory_files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> args = {"--card", "run.toml", "--events", "50"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "quorix: " + c.message + "\n");
    EXPECT_EQ(directory_files(), before);
    // In the last case kept.json is itself a valid target and the event file is what fails, so the
    // text survives only if the program leaves an existing distributions file alone until the
    // other outputs are known to open.
    EXPECT_EQ(read_file("kept.json"), "kept\n");
  }
  // A write that fails after the run fails it; the summary is still whole.
  const program_result full = run_program(
      {"--card", "run.toml", "--events", "50", "--distributions", "/dev/full", "--allow-devices"});
  // /dev/full can be opened but refuses each write for lack of space. With --allow-devices the run
  // passes the check that stopped it in the table above and meets the error only when it writes
  // its results.
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(
      full.err,
      "quorix: writing the distributions file /dev/full failed: the write did not complete\n");
  EXPECT_EQ(summary("s.json")["selections"][0]["name"], "a");
}

// The events of a HepMC3 file.
std::vector<HepMC3::GenEvent> read_events(const std::string& path) {
  HepMC3::ReaderAscii reader(path);
  std::vector<HepMC3::GenEvent> events;
  for (;;) {
    // Each round reads into a new event, so nothing of the one before can remain in it.
    HepMC3::GenEvent event;
    reader.read_event(event);
    // The end of the file shows only after a read has been tried, so the test stands between the
    // read and the push, and the blank event of the last attempt is dropped. A file that does not
    // open or breaks off also ends the loop, with fewer events, so callers must check the count.
    if (reader.failed()) break;
    events.push_back(event);
  }
  return events;
}

// The angle comes from atan2 of |a x b| and a.b, which stays exact for nearly parallel vectors. An
// acos of the normalized product could not resolve angles below about 1e-8 rad, while the caller
// asks for 4e-15. The lengths cancel, so a momentum in GeV can be set against an axis, and only
// the first three components are read, so four-vectors may be passed.
double angle_between(const double* a, const double* b) {
  const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::hypot(cross[0], cross[1], cross[2]),
                    a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Crossing beams of equal and of unequal energies, weighted and not: every
// event of the file has the two lab beams (along the lab beam lines, with
// the beams' energies) and P1 + Q1 = P2 + Q2 + sum k to 2e-11 sqrt(s).
TEST(LuminometerProgram, LaboratoryEventsBalanceFourMomentum) {
  // The setups hold the e- energy, the e+ energy and the full crossing angle in rad. The second
  // one, 50 and 41.2 GeV at 20 mrad, has sqrt(s) = 2 sqrt(50 * 41.2) cos(10 mrad), about 90.77
  // GeV.
  const struct {
    quorix::tools::beam_setup beams;
    bool weighted;
  } cases[] = {{{45.5935, 45.5935, 0.030}, true}, {{50.0, 41.2, 0.020}, false}};
  for (const auto& c : cases) {
    // The expected beams come from a frame built on the same numbers as the card, not from the
    // program's output.
    const quorix::tools::lab_frame frame(c.beams);
    const double sqrt_s = frame.centre_of_mass_energy();
    SCOPED_TRACE("e- " + std::to_string(c.beams.electron_gev) + " GeV, e+ " +
                 std::to_string(c.beams.positron_gev));
    // std::to_string keeps six decimals, enough for the values above. A setup with more would
    // reach the program rounded and no longer agree with the frame. The weighted key must come
    // before [beams], since in TOML a key after a table header belongs to that table.
    write_text("run.toml", std::string(c.weighted ? "weighted = true\n" : "") +
                               "[beams]\nelectron_gev = " + std::to_string(c.beams.electron_gev) +
                               "\npositron_gev = " + std::to_string(c.beams.positron_gev) +
                               "\ncrossing_rad = " + std::to_string(c.beams.crossing_rad) + "\n" +
                               selections_card);
    const program_result r = run_program(
        {"--card", "run.toml", "--events", "1500", "--seed", "5", "--hepmc", "l.hepmc"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<HepMC3::GenEvent> events = read_events("l.hepmc");
    // A weighted file leaves out the attempts of weight 0.
    if (c.weighted)
      ASSERT_GT(events.size(), 1400u);
    else
      ASSERT_EQ(events.size(), 1500u);
    // The largest deviations over all events of the run are kept and judged once after the loop,
    // so a failure gives one figure rather than thousands.
    double worst = 0, worst_beam = 0, worst_axis = 0;
    int photons = 0;
    for (const HepMC3::GenEvent& e : events) {
      double balance[4] = {};
      int beams = 0;
      for (const auto& p : e.particles()) {
        const HepMC3::FourVector& m = p->momentum();
        const double v[4] = {m.px(), m.py(), m.pz(), m.e()};
        // Status 4 marks an incoming beam in HepMC. Beams count plus and all other particles
        // minus, so each of the four sums must vanish. An intermediate particle in the record
        // would be counted as outgoing and spoil the balance.
        const double sign = p->status() == 4 ? 1 : -1;
        for (int k = 0; k < 4; ++k) balance[k] += sign * v[k];
        if (p->pid() == 22) ++photons;
        if (p->status() != 4) continue;
        ++beams;
        const bool electron = p->pid() == 11;
        const double* beam = electron ? frame.electron_beam() : frame.positron_beam();
        const double* axis = electron ? frame.electron_axis() : frame.positron_axis();
        for (int k = 0; k < 4; ++k)
          worst_beam = std::max(worst_beam, std::fabs(v[k] - beam[k]) / beam[3]);
        worst_axis = std::max(worst_axis, angle_between(v, axis));
      }
      // Without this count an event that lacks a beam would add nothing to the beam deviations and
      // could pass them unseen.
      ASSERT_EQ(beams, 2) << "event " << e.event_number();
      for (const double b : balance) worst = std::max(worst, std::fabs(b));
    }
    // At sqrt(s) = 91.187 GeV the limit is about 1.8e-9 GeV on each component.
    EXPECT_LE(worst, 2e-11 * sqrt_s);
    // The generator's beams differ from event to event in their last bits
    // (head-on, px of order 1e-15 GeV), and so do the lab beams: measured
    // up to 1.7e-15 of the energy and 1.1e-15 rad.
    EXPECT_LE(worst_beam, 4e-15);
    EXPECT_LE(worst_axis, 4e-15);
    // This makes sure that the balance was tried on events with photons and not on lepton pairs
    // alone.
    EXPECT_GT(photons, 1500);
  }
}

// Equal beams head-on at 45.5935 GeV are the run at ENERGY = 91.187 GeV:
// the report, the event file and the distributions the same bytes; the
// summary the same but for "beams" (top level and in the run record), the
// terminal the same but for the beams' two lines.
TEST(LuminometerProgram, EqualBeamsHeadOnAreTheRunAtTheirEnergy) {
  // The text ends inside the open [settings] table. The energy_gev line appended for the second
  // run therefore becomes a setting, while the [beams] header appended for the first closes the
  // table.
  const std::string head =
      "events = 1500\nweighted = true\nseed = 11\ntheory_spread = true\n[settings]\ntheta_mrad = "
      "[24, 58]\n";
  const std::vector<std::string> outputs = {"o.hepmc", "o.16", "o.json", "o.d.json"};
  // Both runs use the same card name and the same output names, so a path repeated in a report or
  // on the terminal cannot make them differ. The files are renamed with the run's prefix
  // afterwards, before the next run can overwrite them.
  const auto run = [&](const std::string& card, const std::string& prefix) {
    write_text("run.toml", card);
    const program_result r =
        run_program({"--card", "run.toml", "--hepmc", "o.hepmc", "--report", "o.16", "--summary",
                     "o.json", "--distributions", "o.d.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& o : outputs) std::rename(o.c_str(), (prefix + o).c_str());
    return r;
  };
  const program_result beams =
      run(head + "[beams]\nelectron_gev = 45.5935\ncrossing_mrad = 0\n" + selections_card, "a.");
  const program_result energy = run(head + "energy_gev = 91.187\n" + selections_card, "b.");
  for (const char* o : {"o.hepmc", "o.16", "o.d.json"}) {
    // Two empty or missing outputs could compare equal, so the size is checked first.
    EXPECT_GT(read_file(std::string("a.") + o).size(), 1000u) << o;
    // The comparison is made inside EXPECT_TRUE so that a mismatch prints the file's name and not
    // two whole files.
    EXPECT_TRUE(read_file(std::string("a.") + o) == read_file(std::string("b.") + o)) << o;
  }
  nlohmann::json a = summary("a.o.json"), b = summary("b.o.json");
  // The card gives only the e- energy and the angle in mrad. The summary must hold the resolved
  // setup: the e+ energy taken from the e- one and the angle in rad.
  const nlohmann::json given = {
      {"electron_gev", 45.5935}, {"positron_gev", 45.5935}, {"crossing_rad", 0.0}};
  EXPECT_EQ(a["beams"], given);
  EXPECT_EQ(a["run"]["beams"], given);
  EXPECT_FALSE(b.contains("beams"));
  EXPECT_FALSE(b["run"].contains("beams"));
  // The size must hold before the elements are indexed below.
  ASSERT_EQ(b["selections"].size(), 2u);
  EXPECT_EQ(b["selections"][0]["spread"].size(), 4u);
  EXPECT_EQ(a["selections"], b["selections"]);
  // Only the first run's summary has these entries, as checked above. Once they are removed, all
  // that is left must be equal, numbers included, with no tolerance.
  a.erase("beams");
  a["run"].erase("beams");
  EXPECT_EQ(a, b);
  const std::string lines =
      "   beams             e- 45.5935 GeV, e+ 45.5935 GeV, crossing angle 0 mrad: sqrt(s) 91.187 "
      "GeV,\n                     the events taken from the centre-of-mass frame into the "
      "laboratory\n";
  std::string out = beams.out;
  const size_t at = out.find(lines);
  // The erase below throws if the position is npos, so a missing text has to stop the test here,
  // with the output shown.
  ASSERT_NE(at, std::string::npos) << out;
  out.erase(at, lines.size());
  EXPECT_EQ(out, energy.out);
}

// The theory spread adds the models' results and changes nothing else: the
// same events bit for bit, each selection's own sums and cross-section.
TEST(LuminometerProgram, TheorySpreadLeavesTheRunAsItIs) {
  const std::string card =
      "events = 1500\nweighted = true\nseed = 3\n[beams]\nelectron_gev = 45.5935\ncrossing_mrad "
      "= 30\n" +
      selections_card;
  write_text("run.toml", card);
  // The first run takes the card as it is. The second differs only by the --theory-spread option
  // and its output names, so any other difference comes from the spread.
  ASSERT_EQ(run_program({"--card", "run.toml", "--hepmc", "a.hepmc", "--summary", "a.json"}).status,
            0);
  const program_result spread = run_program(
      {"--card", "run.toml", "--theory-spread", "--hepmc", "b.hepmc", "--summary", "b.json"});
  ASSERT_EQ(spread.status, 0) << spread.err;
  EXPECT_TRUE(read_file("a.hepmc") == read_file("b.hepmc"));
  const nlohmann::json a = summary("a.json"), b = summary("b.json");
  EXPECT_EQ(a["cross_section_nb"], b["cross_section_nb"]);
  ASSERT_EQ(b["selections"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // A copy is taken because the spread is removed from it at the end of the loop, to leave what
    // the run without the option should have given.
    nlohmann::json with = b["selections"][i];
    ASSERT_EQ(with["spread"].size(), 4u);
    // The models see the selection's events: each difference is its
    // cross-section less the main one.  The exponentiated models' weights
    // lie close to the main ones, so their cross-sections are near the main
    // one and their differences far better known than either; the fixed
    // orders' weights have long tails at a few hundred events.
    const double main = with["xsec_nb"].get<double>();
    for (const auto& m : with["spread"]) {
      SCOPED_TRACE(m["model"].get<std::string>());
      EXPECT_NEAR(m["difference_nb"].get<double>(), m["xsec_nb"].get<double>() - main,
                  1e-12 * main);
      if (m["slot"] == 141 || m["slot"] == 140) {
        EXPECT_NEAR(m["xsec_nb"].get<double>(), main, 0.05 * main);
        // Both cross-sections are sums over the same events, so most of the statistical error
        // cancels in their difference. Errors taken as independent would instead add up to more
        // than either one.
        EXPECT_LT(m["difference_error_nb"].get<double>(), m["error_nb"].get<double>() / 4);
      }
    }
    // A selection that holds next to no events would meet the equalities without testing much.
    EXPECT_GT(with["events"].get<int>(), 50);
    with.erase("spread");
    EXPECT_EQ(with, a["selections"][i]);
  }
}

// card --print shows the beams and the named selections as resolved; that
// card is its own print, and it and the run's summary both give the
// selections' results and distributions bit for bit.
TEST(LuminometerProgram, PrintedCardAndSummaryReplayTheSelections) {
  write_text("run.toml",
             "events = 1200\nweighted = true\nseed = 7\ntheory_spread = true\n[beams]\n"
             "electron_gev = 45.5935\ncrossing_mrad = 30\n" +
                 selections_card +
                 "[output]\nsummary = \"a.json\"\ndistributions = \"a.d.json\"\n");
  // The print must show the resolved values: a crossing angle of 30 mrad as 0.03 rad, the e+
  // energy filled in, and a common energy fraction of 0.5 as the e- side's own key.
  const program_result printed = run_program({"card", "--print", "--card", "run.toml"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  for (const char* part :
       {"\n[beams]\nelectron_gev = 45.5935\npositron_gev = 45.5935\ncrossing_rad = 0.03\n",
        "\n[selections.headon]\nkind = 'calo'\nframe = 'cm'\naxes = 'z'\nelectron_theta_rad = "
        "[0.03, 0.05]\nelectron_phi_rad = [[-0.5235987755982988, 0.5235987755982988], "
        "[2.6179938779914944, 3.6651914291880923]]\n",
        "\n[selections.wide]\nkind = 'calo'\nframe = 'lab'\naxes = 'beams'\nelectron_theta_rad = "
        "[0.03, 0.05]\nelectron_energy_fraction = 0.5\n"})
    EXPECT_NE(printed.out.find(part), std::string::npos) << part << "\nin\n" << printed.out;
  write_text("printed.toml", printed.out);
  const program_result again = run_program({"card", "--print", "--card", "printed.toml"});
  // Printing a printed card must change nothing, so a default that is resolved twice or a number
  // that loses digits in the text shows here.
  EXPECT_EQ(again.out, printed.out);

  ASSERT_EQ(run_program({"--card", "run.toml"}).status, 0);
  // The replays name their own output files, so that a.json and a.d.json stay as the first run
  // left them for the comparison.
  const program_result from_print =
      run_program({"--card", "printed.toml", "--summary", "b.json", "--distributions", "b.d.json"});
  ASSERT_EQ(from_print.status, 0) << from_print.err;
  // The summary itself is passed as the card, so it must carry all the settings that the results
  // depend on, the seed and the beams among them.
  const program_result from_summary =
      run_program({"--card", "a.json", "--summary", "c.json", "--distributions", "c.d.json"});
  ASSERT_EQ(from_summary.status, 0) << from_summary.err;
  const nlohmann::json a = summary("a.json");
  ASSERT_EQ(a["selections"].size(), 2u);
  for (const nlohmann::json& selection : a["selections"])
    EXPECT_GT(selection["events"].get<int>(), 30);
  for (const char* name : {"b", "c"}) {
    SCOPED_TRACE(name);
    const nlohmann::json s = summary(std::string(name) + ".json");
    EXPECT_EQ(s["selections"], a["selections"]);
    EXPECT_EQ(s["beams"], a["beams"]);
    EXPECT_EQ(s["cross_section_nb"], a["cross_section_nb"]);
    EXPECT_TRUE(read_file(std::string(name) + ".d.json") == read_file("a.d.json"));
  }
  // Each distribution holds the selection's events: their count and sum of
  // weights, its cross-section through the scale; the angles it cuts on all
  // inside the bins they default to.
  const nlohmann::json d = nlohmann::json::parse(read_file("a.d.json"))["distributions"];
  ASSERT_EQ(d.size(), 2u);
  for (const nlohmann::json& set : d) {
    SCOPED_TRACE(set["selection"].get<std::string>());
    // The selection is looked up by name, so the check does not depend on the distributions file
    // listing the sets in the summary's order.
    const auto s =
        std::find_if(a["selections"].begin(), a["selections"].end(),
                     [&](const nlohmann::json& x) { return x["name"] == set["selection"]; });
    ASSERT_NE(s, a["selections"].end());
    // The scale turns a sum of weights into nb, so scale times the selection's sum must give its
    // cross-section. The product is rounded, hence the relative tolerance of 1e-12.
    EXPECT_NEAR(set["scale_nb"].get<double>() * (*s)["sum_weights"].get<double>(),
                (*s)["xsec_nb"].get<double>(), 1e-12 * (*s)["xsec_nb"].get<double>());
    for (const nlohmann::json& h : set["histograms"]) {
      SCOPED_TRACE(h["name"].get<std::string>());
      EXPECT_EQ(h["total"]["entries"], (*s)["events"]);
      EXPECT_EQ(h["total"]["sumw"], (*s)["sum_weights"]);
      // Only the wide selection gets here, because headon asks for z alone. Its cuts are 30 to 50
      // mrad on both sides and 10 deg of acoplanarity, so default bins that span them leave
      // nothing in the underflow or the overflow.
      if (h["name"] == "theta_electron" || h["name"] == "theta_positron" ||
          h["name"] == "acoplanarity") {
        EXPECT_EQ(h["underflow"]["entries"], 0);
        EXPECT_EQ(h["overflow"]["entries"], 0);
      }
    }
  }
}

}  // namespace
