// HepMC3 ASCII event files of the quorix program.  Each event of MOMSET is
// one event record: beams e- (P1) and e+ (Q1), status 4, into one vertex;
// outgoing e- (P2), e+ (Q2) and every photon, status 1, out of that vertex.
// HepMC3's WriterAscii writes the file header and the run information; the
// event records are written here straight from MOMSET in its Asciiv3 layout
// (as WriterAscii writes a GenEvent built from them), each number as the
// shortest text that reads back to the same double (std::to_chars), because
// building the event objects and WriterAscii's printf("%.16e") cost more
// than generating the event.
#include "tools/hepmc_output.h"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/WriterAscii.h>

#include <charconv>
#include <sstream>

#include "records/records.h"
#include "run/run.h"

namespace quorix::tools {
namespace {

constexpr int electron = 11;
constexpr int positron = -11;
constexpr int photon = 22;
constexpr int beam_status = 4;
constexpr int final_status = 1;

// The closing line of an Asciiv3 listing.
constexpr std::string_view listing_end = "HepMC::Asciiv3-END_EVENT_LISTING\n\n";

// The one event weight: WTMAIN of the generator, 1 for unweighted events.
const char* const weight_name = "WTMAIN";

// pb per nb.
constexpr double pb_per_nb = 1000.0;

void append(std::string& text, double value) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
  text += ' ';
  text.append(digits, result.ptr);
}
void append(std::string& text, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text += ' ';
  text.append(digits, result.ptr);
}

// A number as printf("%.8e") writes it (correctly rounded, as to_chars).
void append_fixed8(std::string& text, double value) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 8);
  text += ' ';
  text.append(digits, result.ptr);
}

// One particle line of the Asciiv3 layout: id, parent (0 for none, the
// vertex id otherwise), PDG code, px py pz e (GeV), generated mass, status.
void append_particle(std::string& text, int id, int parent, int pdg, const double* p, double mass,
                     int status) {
  text += 'P';
  append(text, static_cast<long long>(id));
  append(text, static_cast<long long>(parent));
  append(text, static_cast<long long>(pdg));
  for (int k = 0; k < 4; ++k) append(text, p[k]);
  append(text, mass);
  append(text, static_cast<long long>(status));
  text += '\n';
}

}  // namespace

hepmc_output::hepmc_output() = default;
hepmc_output::~hepmc_output() = default;

bool hepmc_output::open(const std::string& path) {
  stream_.open(path, std::ios::out | std::ios::trunc);
  return stream_.is_open();
}

void hepmc_output::begin(const run_description& run) {
  run_info_ = std::make_shared<HepMC3::GenRunInfo>();
  run_info_->tools().push_back(
      {"QUORIX", run.generator_version,
       "small-angle Bhabha scattering e+e- -> e+e- + n photons, multiphoton generator QUORX4"});
  run_info_->set_weight_names({weight_name});
  const auto add_int = [this](const char* name, int value) {
    run_info_->add_attribute(name, std::make_shared<HepMC3::IntAttribute>(value));
  };
  const auto add_double = [this](const char* name, double value) {
    run_info_->add_attribute(name, std::make_shared<HepMC3::DoubleAttribute>(value));
  };
  add_int("seed", run.seed);
  run_info_->add_attribute("seed_origin", std::make_shared<HepMC3::StringAttribute>(
                                              run.seed_given ? "--seed" : "default"));
  run_info_->add_attribute("command_file",
                           std::make_shared<HepMC3::StringAttribute>(run.command_file));
  add_int("KeyOpt", run.key_opt);
  add_int("KeyRad", run.key_rad);
  add_double("ENERGY", run.energy);
  add_double("THETAMIN", run.theta_min);
  add_double("THETAMAX", run.theta_max);
  add_double("IRCUT", run.ir_cut);
  add_double("TRMIN", run.transfer_min);
  add_double("TRMAX", run.transfer_max);
  // The header and run information as HepMC3 writes them, without the
  // listing's end.
  std::ostringstream header;
  HepMC3::WriterAscii writer(header, run_info_);
  writer.close();
  std::string text = header.str();
  if (text.ends_with(listing_end)) text.resize(text.size() - listing_end.size());
  stream_ << text;
  lines_.reserve(1 << 14);
}

void hepmc_output::write_event(int64_t number, double weight, double xsec_nb, double error_nb,
                               int64_t accepted, int64_t attempts) {
  // A weighted attempt with a zero crude weight has had its final state
  // cleared by the dispatcher: it holds its beams only, without a vertex (a
  // vertex without outgoing particles is not written).
  const bool beams_only = MOMSET.P2[3] == 0 && MOMSET.Q2[3] == 0;
  const int32_t photons = beams_only ? 0 : momset_photons();
  std::string& text = lines_;
  text.clear();
  text += 'E';
  append(text, static_cast<long long>(static_cast<int>(number)));
  append(text, static_cast<long long>(beams_only ? 0 : 1));
  append(text, static_cast<long long>(beams_only ? 2 : 4 + photons));
  text += "\nU GEV MM\nW";
  append(text, weight);
  // The running cross-section in pb as GenCrossSection writes it: "%.8e"
  // for both numbers, then the two counts.
  text += "\nA 0 GenCrossSection";
  append_fixed8(text, xsec_nb * pb_per_nb);
  append_fixed8(text, error_nb * pb_per_nb);
  append(text, static_cast<long long>(static_cast<long>(accepted)));
  append(text, static_cast<long long>(static_cast<long>(attempts)));
  text += '\n';
  append_particle(text, 1, 0, electron, MOMSET.P1, QXPAR2.AMEL, beam_status);
  append_particle(text, 2, 0, positron, MOMSET.Q1, QXPAR2.AMEL, beam_status);
  if (!beams_only) {
    // Vertex -1: the two beams in, the final state out.
    text += "V -1 0 [1,2]\n";
    append_particle(text, 3, -1, electron, MOMSET.P2, QXPAR2.AMEL, final_status);
    append_particle(text, 4, -1, positron, MOMSET.Q2, QXPAR2.AMEL, final_status);
    for (int32_t i = 1; i <= photons; ++i) {
      double k[4];
      quorix::photon_row(MOMSET.PHO, i, k);
      append_particle(text, 4 + i, -1, photon, k, 0.0, final_status);
    }
  }
  stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool hepmc_output::close() {
  if (run_info_) stream_ << listing_end;
  stream_.close();
  return !stream_.fail();
}

}  // namespace quorix::tools
