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

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
nlohmann::json summary(const std::string& path) { return nlohmann::json::parse(read_file(path)); }

// Weighted QUORX4 with two named selections, a calo one on the beams' axes
// in the laboratory and one in the centre-of-mass frame.
const std::string selections_card =
    "[selections.wide]\nkind = \"calo\"\naxes = \"beams\"\ntheta_mrad = [30, 50]\nenergy_fraction = 0.5\n"
    "acoplanarity_deg = 10\ndistributions = true\n"
    "[selections.headon]\nkind = \"calo\"\nframe = \"cm\"\ntheta_mrad = [30, 50]\nphi_deg = [-30, 30]\n"
    "distributions = [\"z\"]\n";

TEST(LuminometerProgram, BadCardsAreOneLineAndWriteNothing) {
  const struct {
    std::string card;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"[selections.a]\ntheta_mrad = [30, 50]\ncolour = 1\n", {},
       "bad.toml:3: selections.a.colour: unknown key (a selection holds kind, frame, axes, theta_mrad, "
       "electron_theta_mrad, positron_theta_mrad, phi_deg, electron_phi_deg, positron_phi_deg, energy_fraction, "
       "electron_energy_fraction, positron_energy_fraction, cone_mrad, acollinearity_mrad, acoplanarity_mrad, "
       "zmin, sprime_min, distributions, bins; angles in rad, mrad or deg)"},
      {"[selections.\"a b\"]\ntheta_mrad = [30, 50]\n", {},
       "bad.toml:1: selections.a b: a selection's name needs 1 to 64 letters, digits, '_' or '-'"},
      {"[selections." + std::string(65, 'a') + "]\n", {},
       "bad.toml:1: selections." + std::string(65, 'a') +
           ": a selection's name needs 1 to 64 letters, digits, '_' or '-'"},
      {"[selections]\na = 3\n", {}, "bad.toml:2: selections.a: must be a table ([selections.a])"},
      {"[selections.a]\nkind = \"box\"\n", {}, "bad.toml:2: selections.a.kind: must be \"bare\" or \"calo\""},
      {"[selections.a]\nframe = \"cms\"\n", {}, "bad.toml:2: selections.a.frame: must be \"lab\" or \"cm\""},
      {"[selections.a]\naxes = \"x\"\n", {}, "bad.toml:2: selections.a.axes: must be \"z\" or \"beams\""},
      {"[selections.a]\nphi_deg = [30, 10]\n", {},
       "bad.toml:2: selections.a.phi_deg: a sector [a, b] needs a < b <= a + 360 deg"},
      {"[selections.a]\nphi_deg = [0, 400]\n", {},
       "bad.toml:2: selections.a.phi_deg: a sector [a, b] needs a < b <= a + 360 deg"},
      {"[selections.a]\nphi_deg = [[0, 30], [50]]\n", {}, "bad.toml:2: selections.a.phi_deg: sectors are pairs [a, b]"},
      {"[selections.a]\nphi_deg = []\n", {}, "bad.toml:2: selections.a.phi_deg: must hold at least one sector"},
      {"[selections.a]\ntheta_mrad = [30, 50]\ntheta_rad = [0.03, 0.05]\n", {},
       "bad.toml:3: selections.a.theta_rad: is given twice (selections.a.theta_mrad and selections.a.theta_rad)"},
      {"[selections.a]\ntheta_mrad = [50, 30]\n", {},
       "bad.toml:2: selections.a.theta_mrad: needs 0 <= min < max <= pi rad"},
      {"[selections.a]\ncone_mrad = 5\n", {},
       "bad.toml:2: selections.a.cone_mrad: is a setting of calo selections (kind = \"calo\")"},
      {"[selections.a]\nkind = \"bare\"\nzmin = 0.5\ncone_deg = 1\n", {},
       "bad.toml:4: selections.a.cone_deg: is a setting of calo selections (kind = \"calo\")"},
      {"[selections.a]\nenergy_fraction = 1\n", {},
       "bad.toml:2: selections.a.energy_fraction: needs 0 <= f < 1 (E > f E_beam)"},
      {"[selections.a]\nacoplanarity_deg = 0\n", {},
       "bad.toml:2: selections.a.acoplanarity_deg: needs 0 < maximum <= pi rad"},
      {"[selections.a]\ndistributions = [\"z\", \"z\"]\n", {}, "bad.toml:2: selections.a.distributions: gives z twice"},
      {"[selections.a]\n[selections.a.bins]\ncolour = [10, 0, 1]\n", {},
       "bad.toml:3: selections.a.bins.colour: unknown variable 'colour'"},
      {"[selections.a]\n[selections.a.bins]\nz = [10, 1, 0.5]\n", {}, "bad.toml:3: selections.a.bins.z: needs min < max"},
      {"[selections.a]\n[selections.a.bins]\nz = [10, 1, 1]\n", {}, "bad.toml:3: selections.a.bins.z: needs min < max"},
      {"[selections.a]\n[selections.a.bins]\nz_mrad = [10, 0, 1]\n", {},
       "bad.toml:3: selections.a.bins.z_mrad: z is not an angle: give its bins without a unit"},
      {"[beams]\nelectron_gev = 0\n", {}, "bad.toml:2: beams.electron_gev: must be above 0 (GeV)"},
      {"[beams]\npositron_gev = -45\n", {}, "bad.toml:2: beams.positron_gev: must be above 0 (GeV)"},
      {"[beams]\nelectron_gev = 45.6\ncrossing_rad = 0.6\n", {},
       "bad.toml:3: beams.crossing_rad: needs 0 <= crossing angle < 0.5 rad (the full angle)"},
      {"[beams]\nelectron_gev = 45.6\ncrossing_mrad = 600\n", {},
       "bad.toml:3: beams.crossing_mrad: needs 0 <= crossing angle < 0.5 rad (the full angle)"},
      {"[beams]\nelectron_gev = 45.6\ncolour = 2\n", {},
       "bad.toml:3: beams.colour: unknown key ([beams] holds electron_gev, positron_gev, crossing_rad or "
       "crossing_mrad)"},
      {"[settings]\ncommand_file = \"quorix.cmd\"\n[beams]\nelectron_gev = 45.6\n", {},
       "bad.toml: [beams] set the energy; the settings of quorix.cmd cannot be used with them: give them in the "
       "card's [settings]"},
      {"[settings]\nenergy_gev = 90.5\n[beams]\nelectron_gev = 45\n", {},
       "bad.toml:2: settings.energy_gev: the beams give sqrt(s) = 90 GeV, settings.energy_gev is 90.5"},
      {"theory_spread = true\n[selections.a]\ntheta_mrad = [30, 50]\n", {},
       "bad.toml:1: theory_spread needs weighted QUORX4 events (weighted = true): the other generators' events "
       "carry no alternative model weights"},
      {"theory_spread = true\nweighted = true\ngenerator = \"PELTRA\"\n[selections.a]\ntheta_mrad = [30, 50]\n", {},
       "bad.toml:1: theory_spread needs weighted QUORX4 events (weighted = true): the other generators' events "
       "carry no alternative model weights"},
      {"theory_spread = true\nweighted = true\n", {},
       "bad.toml:1: theory_spread gives each selection's cross-section under the alternative models: it needs "
       "selections"},
      {"weighted = true\n[selections.a]\ntheta_mrad = [30, 50]\n", {"--distributions", "d.json"},
       "--distributions: no selection makes distributions ([selections.NAME] distributions = true, or bins)"},
      {"weighted = true\n[selections.a]\ntheta_mrad = [30, 50]\n", {"--yoda", "d.yoda"},
       "--yoda: no selection makes distributions ([selections.NAME] distributions = true, or bins)"},
  };
  write_text("fort.16", "kept\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    // The output table ends the card, so that the case's own key is read.
    write_text("bad.toml", c.card + "[output]\nsummary = \"s.json\"\nevents = \"e.hepmc\"\n");
    std::vector<std::string> args = {"--card", "bad.toml", "--events", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorix: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    for (const char* file : {"s.json", "e.hepmc", "d.json", "d.yoda"}) EXPECT_FALSE(exists(file)) << file;
    EXPECT_EQ(read_file("fort.16"), "kept\n");
  }
}

}  // namespace
