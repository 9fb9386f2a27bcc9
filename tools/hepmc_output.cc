// HepMC3 ASCII event files of the quorix program.  Each event of MOMSET
// becomes one GenEvent: beams e- (P1) and e+ (Q1), status 4, into one vertex;
// outgoing e- (P2), e+ (Q2) and every photon, status 1, out of that vertex.
// HepMC3's WriterAscii writes the file header and the run information; the
// event records are written here in its Asciiv3 layout, each number as the
// shortest text that reads back to the same double (std::to_chars), because
// WriterAscii's printf("%.16e") costs more than generating the event.
#include "tools/hepmc_output.h"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenCrossSection.h>
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/GenVertex.h>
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

// Attribute text as WriterAscii escapes it: "\" doubled, a newline as "\|".
void append_escaped(std::string& text, const std::string& value) {
  for (char c : value) {
    if (c == '\\')
      text += "\\\\";
    else if (c == '\n')
      text += "\\|";
    else
      text += c;
  }
}

HepMC3::FourVector four_vector(const double* p) { return {p[0], p[1], p[2], p[3]}; }

// The generated mass is the generator's: AMEL for e-, e+ and 0 for photons.
HepMC3::GenParticlePtr particle(const double* p, int pdg, int status, double mass) {
  auto particle = std::make_shared<HepMC3::GenParticle>(four_vector(p), pdg, status);
  particle->set_generated_mass(mass);
  return particle;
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
       "small-angle Bhabha scattering e+e- -> e+e- + n photons, generator " + run.generator});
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
  run_info_->add_attribute("generator", std::make_shared<HepMC3::StringAttribute>(run.generator));
  // Which photons the final states hold, and what that does to their balance.
  run_info_->add_attribute(
      "soft_photons",
      std::make_shared<HepMC3::StringAttribute>(
          run.soft_photons_removed
              ? "removed below IRCUT*ENERGY/2 (KeyRem 0): a final state misses the "
                "four-momentum of the photons removed from it"
              : "kept (KeyRem 1): every photon generated is written, four-momentum balances"));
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
  HepMC3::GenEvent event(run_info_, HepMC3::Units::GEV, HepMC3::Units::MM);
  event.set_event_number(static_cast<int>(number));
  event.weights() = {weight};

  const auto beam_electron = particle(MOMSET.P1, electron, beam_status, QXPAR2.AMEL);
  const auto beam_positron = particle(MOMSET.Q1, positron, beam_status, QXPAR2.AMEL);
  // A weighted attempt with a zero crude weight has had its final state
  // cleared by the dispatcher: it holds its beams only, without a vertex (a
  // vertex without outgoing particles is not written).
  if (MOMSET.P2[3] == 0 && MOMSET.Q2[3] == 0) {
    event.add_particle(beam_electron);
    event.add_particle(beam_positron);
  } else {
    auto vertex = std::make_shared<HepMC3::GenVertex>();
    vertex->add_particle_in(beam_electron);
    vertex->add_particle_in(beam_positron);
    vertex->add_particle_out(particle(MOMSET.P2, electron, final_status, QXPAR2.AMEL));
    vertex->add_particle_out(particle(MOMSET.Q2, positron, final_status, QXPAR2.AMEL));
    const int32_t photons = momset_photons();
    for (int32_t i = 1; i <= photons; ++i) {
      double k[4];
      quorix::photon_row(MOMSET.PHO, i, k);
      vertex->add_particle_out(particle(k, photon, final_status, 0.0));
    }
    event.add_vertex(vertex);
  }

  // The cross-section takes its per-weight size from the event's run info,
  // so it is attached before it is set.
  auto cross_section = std::make_shared<HepMC3::GenCrossSection>();
  event.set_cross_section(cross_section);
  cross_section->set_cross_section(xsec_nb * pb_per_nb, error_nb * pb_per_nb,
                                   static_cast<long>(accepted), static_cast<long>(attempts));
  write(event);
}

// One event in the layout of WriterAscii: E, U, W and A lines, then every
// particle, each preceded by its production vertex when that has several
// incoming particles and was not written yet.
void hepmc_output::write(const HepMC3::GenEvent& event) {
  std::string& text = lines_;
  text.clear();
  text += 'E';
  append(text, static_cast<long long>(event.event_number()));
  append(text, static_cast<long long>(event.vertices().size()));
  append(text, static_cast<long long>(event.particles().size()));
  text += "\nU ";
  text += HepMC3::Units::name(event.momentum_unit());
  text += ' ';
  text += HepMC3::Units::name(event.length_unit());
  text += "\nW";
  for (double weight : event.weights()) append(text, weight);
  text += '\n';
  std::string value;
  for (const auto& [name, by_id] : event.attributes()) {
    for (const auto& [id, attribute] : by_id) {
      if (!attribute->to_string(value)) continue;
      text += 'A';
      append(text, static_cast<long long>(id));
      text += ' ';
      text += name;
      text += ' ';
      append_escaped(text, value);
      text += '\n';
    }
  }
  int written_vertex = 0;  // vertex ids are negative
  for (const auto& p : event.particles()) {
    int parent = 0;
    if (const auto v = p->production_vertex()) {
      parent = v->particles_in().size() == 1 ? v->particles_in()[0]->id() : v->id();
      if (parent < 0 && v->id() != written_vertex) {
        text += "V";
        append(text, static_cast<long long>(v->id()));
        append(text, static_cast<long long>(v->status()));
        text += " [";
        const char* separator = "";
        for (const auto& in : v->particles_in()) {
          text += separator;
          text += std::to_string(in->id());
          separator = ",";
        }
        text += "]\n";
        written_vertex = v->id();
      }
    }
    text += 'P';
    append(text, static_cast<long long>(p->id()));
    append(text, static_cast<long long>(parent));
    append(text, static_cast<long long>(p->pid()));
    const HepMC3::FourVector& m = p->momentum();
    append(text, m.px());
    append(text, m.py());
    append(text, m.pz());
    append(text, m.e());
    append(text, p->generated_mass());
    append(text, static_cast<long long>(p->status()));
    text += '\n';
  }
  stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool hepmc_output::close() {
  if (run_info_) stream_ << listing_end;
  stream_.close();
  return !stream_.fail();
}

}  // namespace quorix::tools
