// HepMC3 ASCII event files of the quorix program.  Each event of MOMSET is
// one event record: beams e- (P1) and e+ (Q1), status 4, into one vertex;
// outgoing e- (P2), e+ (Q2) and every photon, status 1, out of that vertex.
// HepMC3's WriterAscii writes the file header and the run information; the
// event records are written here straight from MOMSET in its Asciiv3 layout
// (as WriterAscii writes a GenEvent built from them), each number as the
// shortest text that reads back to the same double (write_shortest: the
// characters of std::to_chars in fewer instructions) and the cross-section
// with nine digits (write_scientific8, likewise), because
// building the event objects and WriterAscii's printf("%.16e") cost more
// than generating the event.
#include "tools/hepmc_output.h"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/WriterAscii.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>

#include "records/records.h"
#include "run/run.h"
#include "tools/shortest_number.h"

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

// The event text is built in one buffer of the largest event's size, at a
// moving end pointer; each number is written in place.
void put(char*& end, char c) { *end++ = c; }
void put(char*& end, std::string_view text) {
  std::memcpy(end, text.data(), text.size());
  end += text.size();
}
// A blank, then the shortest text that reads back to the same double.
void put_number(char*& end, double value) {
  *end++ = ' ';
  end = write_shortest(end, value);
}
// A blank, then the number as printf("%.8e") writes it (correctly rounded,
// the characters of to_chars with precision 8).
void put_fixed8(char*& end, double value) {
  *end++ = ' ';
  end = write_scientific8(end, value);
}
// A number that repeats from event to event (the beams' momenta, which
// take a few values differing by rounding, masses, unit weights): the texts
// of the last values are kept with their bits, in 16 places chosen by a
// hash of the bits, and copied while the bits are found there.
struct kept_number {
  struct place {
    uint64_t bits = 0;
    bool known = false;
    uint8_t size = 0;
    char text[32];
  } places[16];
};
void put_number(char*& end, double value, kept_number& kept) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  kept_number::place& place = kept.places[(bits * 0x9e3779b97f4a7c15) >> 60];
  if (!place.known || place.bits != bits) {
    place.size = static_cast<uint8_t>(write_shortest(place.text, value) - place.text);
    place.bits = bits;
    place.known = true;
  }
  *end++ = ' ';
  // The longest text at once: the characters after it are written over.
  std::memcpy(end, place.text, shortest_number_size);
  end += place.size;
}
// The kept numbers: both beams' four components, the two masses, the weight.
kept_number beam_numbers[2][4];
kept_number electron_mass_number, photon_mass_number, weight_number;

// "00" "01" ... "99": a number below 100 in two characters at once.
struct digit_pairs {
  char text[200];
  constexpr digit_pairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr digit_pairs pairs;

// A blank, then the integer.  The particle lines' ids, parents, codes and
// statuses are below 100 in magnitude: those are written from the table,
// larger ones by to_chars.
void put_number(char*& end, long long value) {
  *end++ = ' ';
  if (value > -100 && value < 100) {
    if (value < 0) {
      *end++ = '-';
      value = -value;
    }
    if (value < 10) {
      *end++ = static_cast<char>('0' + value);
    } else {
      std::memcpy(end, pairs.text + 2 * value, 2);
      end += 2;
    }
    return;
  }
  end = std::to_chars(end, end + 24, value).ptr;
}

// Fixed words of a particle line, " <parent> <PDG code>" or " <status>\n",
// copied eight characters at once.
struct line_words {
  char text[8] = {};
  uint8_t size = 0;
  constexpr line_words(int first, int second, bool line_end) {
    const auto add = [this](int value) {
      text[size++] = ' ';
      if (value < 0) {
        text[size++] = '-';
        value = -value;
      }
      if (value >= 10) text[size++] = static_cast<char>('0' + value / 10);
      text[size++] = static_cast<char>('0' + value % 10);
    };
    add(first);
    if (line_end)
      text[size++] = '\n';
    else
      add(second);
  }
};
void put(char*& end, const line_words& words) {
  std::memcpy(end, words.text, 8);
  end += words.size;
}
constexpr line_words electron_beam(0, electron, false), positron_beam(0, positron, false);
constexpr line_words electron_out(-1, electron, false), positron_out(-1, positron, false),
    photon_out(-1, photon, false);
constexpr line_words beam_end(beam_status, 0, true), final_end(final_status, 0, true);

// One particle line of the Asciiv3 layout: id, parent (0 for none, the
// vertex id otherwise) and PDG code (the words `links`), px py pz e (GeV),
// generated mass, status and the line's end (the words `status`).
// beam: the kept numbers of the beam's components, or null.
void put_particle(char*& end, int id, const line_words& links, const double* p, double mass,
                  kept_number& mass_number, const line_words& status, kept_number* beam = nullptr) {
  put(end, 'P');
  put_number(end, static_cast<long long>(id));
  put(end, links);
  if (beam)
    for (int k = 0; k < 4; ++k) put_number(end, p[k], beam[k]);
  else
    for (int k = 0; k < 4; ++k) put_number(end, p[k]);
  put_number(end, mass, mass_number);
  put(end, status);
}

// Longest lines: a particle line holds 3 integers, 5 numbers and the status
// (each number at most 25 characters with its blank); the event's opening
// lines hold 3 integers, the weight, the two cross-section numbers and
// counts.
constexpr std::size_t particle_line_size = 1 + 3 * 21 + 5 * 25 + 21 + 1;
constexpr std::size_t opening_lines_size = 512;
constexpr std::size_t event_text_size = opening_lines_size + (4 + 100) * particle_line_size;
// The file's buffer: large writes cost fewer system calls.
constexpr std::size_t file_buffer_size = 1 << 20;

}  // namespace

hepmc_output::hepmc_output() = default;
hepmc_output::~hepmc_output() = default;

bool hepmc_output::open(const std::string& path) {
  file_buffer_.resize(file_buffer_size);
  stream_.rdbuf()->pubsetbuf(file_buffer_.data(),
                             static_cast<std::streamsize>(file_buffer_.size()));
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
  lines_.resize(event_text_size);
}

void hepmc_output::write_event(int64_t number, double weight, double xsec_nb, double error_nb,
                               int64_t accepted, int64_t attempts) {
  // A weighted attempt with a zero crude weight has had its final state
  // cleared by the dispatcher: it holds its beams only, without a vertex (a
  // vertex without outgoing particles is not written).
  const bool beams_only = MOMSET.P2[3] == 0 && MOMSET.Q2[3] == 0;
  const int32_t photons = beams_only ? 0 : std::min(momset_photons(), 100);
  char* const begin = lines_.data();
  char* end = begin;
  put(end, 'E');
  put_number(end, static_cast<long long>(static_cast<int>(number)));
  put_number(end, static_cast<long long>(beams_only ? 0 : 1));
  put_number(end, static_cast<long long>(beams_only ? 2 : 4 + photons));
  put(end, "\nU GEV MM\nW");
  put_number(end, weight, weight_number);
  // The running cross-section in pb as GenCrossSection writes it: "%.8e"
  // for both numbers, then the two counts.
  put(end, "\nA 0 GenCrossSection");
  put_fixed8(end, xsec_nb * pb_per_nb);
  put_fixed8(end, error_nb * pb_per_nb);
  put_number(end, static_cast<long long>(static_cast<long>(accepted)));
  put_number(end, static_cast<long long>(static_cast<long>(attempts)));
  put(end, '\n');
  put_particle(end, 1, electron_beam, MOMSET.P1, QXPAR2.AMEL, electron_mass_number, beam_end,
               beam_numbers[0]);
  put_particle(end, 2, positron_beam, MOMSET.Q1, QXPAR2.AMEL, electron_mass_number, beam_end,
               beam_numbers[1]);
  if (!beams_only) {
    // Vertex -1: the two beams in, the final state out.
    put(end, "V -1 0 [1,2]\n");
    put_particle(end, 3, electron_out, MOMSET.P2, QXPAR2.AMEL, electron_mass_number, final_end);
    put_particle(end, 4, positron_out, MOMSET.Q2, QXPAR2.AMEL, electron_mass_number, final_end);
    for (int32_t i = 1; i <= photons; ++i) {
      double k[4];
      quorix::photon_row(MOMSET.PHO, i, k);
      put_particle(end, 4 + i, photon_out, k, 0.0, photon_mass_number, final_end);
    }
  }
  stream_.write(begin, static_cast<std::streamsize>(end - begin));
}

bool hepmc_output::close() {
  if (run_info_) stream_ << listing_end;
  stream_.close();
  return !stream_.fail();
}

}  // namespace quorix::tools
